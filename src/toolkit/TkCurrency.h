#pragma once

#include <QString>
#include <QtGlobal>

// A fixed-point amount with four decimals, stored as a whole number of ten-thousandths.
// Its range is that of the suite's money columns: about +/- 922 337 203 685 477.5807.
class TkCurrency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr TkCurrency() = default;
    static constexpr TkCurrency fromScaled(qint64 tenThousandths)
    {
        TkCurrency c;
        c.m_scaled = tenThousandths;
        return c;
    }
    static constexpr TkCurrency fromInteger(qint64 whole) { return fromScaled(whole * Scale); }

    constexpr qint64 scaled() const { return m_scaled; }
    double toDouble() const { return double(m_scaled) / double(Scale); }
    // Rounded to a whole number, halves away from zero.
    qint64 rounded() const;
    // Plain decimal text with "." as mark, no thousands separators and no trailing zeros:
    // "1234.5", "-3.25", "0". This is the form SQL statements take.
    QString toString() const;

    friend constexpr bool operator==(TkCurrency a, TkCurrency b) { return a.m_scaled == b.m_scaled; }
    friend constexpr auto operator<=>(TkCurrency a, TkCurrency b) { return a.m_scaled <=> b.m_scaled; }

private:
    qint64 m_scaled = 0;
};
