/*
 * Rounds and prints the fixed-point amount from its scaled integer alone, without going through
 * floating point.
 */
#include "TkCurrency.h"

qint64 TkCurrency::rounded() const
{
    // Example: -2.5 is stored as -25000; whole is -2 and rest is -5000, which reaches -Scale/2, so
    // the result is -3.
    const qint64 whole = m_scaled / Scale;
    const qint64 rest = m_scaled % Scale; // same sign as m_scaled
    if (rest >= Scale / 2)
        return whole + 1;
    if (rest <= -Scale / 2)
        return whole - 1;
    return whole;
}

QString TkCurrency::toString() const
{
    const bool negative = m_scaled < 0;
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_scaled) : quint64(m_scaled);
    QString text = QString::number(magnitude / quint64(Scale));
    quint64 fraction = magnitude % quint64(Scale);
    if (fraction != 0) {
        // The fraction is padded to four digits, then trimmed: 500 becomes "0500", then "05",
        // printing 1.05.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}
