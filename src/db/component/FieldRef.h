#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <QVariant>

#include "Utf8Text.h"

#include <cstring>

// A value of the current row as the engine holds it, for readers that take many rows at a time
// (a list loading thousands of them): no QVariant, no copy of a text. A text is a view into the
// engine's row, valid until the set moves or closes.
//
// The kind says how the engine holds the value, which is not always what value() converts it to:
// a date and time may come as a Moment (its day and time as written, no zone: value() makes the
// local QDateTime of the same fields), a date as its stored text on one engine and as Other on
// another. Other means "no cheap form here": read that value with value(), which converts it as usual.
class FieldRef
{
public:
    enum class Kind : unsigned char { Null, Integer, Real, Utf8, Utf16, Other, Moment };

    FieldRef() = default; // Null

    static FieldRef null() { return FieldRef(); }
    static FieldRef other() { return FieldRef(Kind::Other, 0); }
    static FieldRef integer(qint64 v)
    {
        FieldRef r(Kind::Integer, 0);
        r.m_integer = v;
        return r;
    }
    static FieldRef real(double v)
    {
        FieldRef r(Kind::Real, 0);
        r.m_real = v;
        return r;
    }
    // A day (its Julian day number) and the milliseconds since its start.
    static FieldRef moment(qint64 julianDay, int msecsOfDay)
    {
        FieldRef r(Kind::Moment, msecsOfDay);
        r.m_integer = julianDay;
        return r;
    }
    static FieldRef utf8(const char *text, qsizetype size)
    {
        FieldRef r(Kind::Utf8, size);
        r.m_data = text;
        return r;
    }
    static FieldRef utf16(const char16_t *text, qsizetype size)
    {
        FieldRef r(Kind::Utf16, size);
        r.m_data = text;
        return r;
    }
    // A value held as a QVariant (rows kept in memory): texts and numbers by reference, the rest
    // Other. The variant must outlive the reference.
    static FieldRef of(const QVariant &value);

    Kind kind() const { return Kind(m_tag & KindMask); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Utf8 || kind() == Kind::Utf16; }
    qint64 toInteger() const { return kind() == Kind::Integer ? m_integer : 0; }
    double toReal() const
    {
        return kind() == Kind::Real ? m_real : kind() == Kind::Integer ? double(m_integer) : 0.0;
    }
    QDate momentDay() const { return kind() == Kind::Moment ? QDate::fromJulianDay(m_integer) : QDate(); }
    QTime momentTime() const
    {
        return kind() == Kind::Moment ? QTime::fromMSecsSinceStartOfDay(int(size())) : QTime();
    }
    QByteArrayView utf8View() const
    {
        return kind() == Kind::Utf8 ? QByteArrayView(static_cast<const char *>(m_data), size())
                                    : QByteArrayView();
    }
    QStringView utf16View() const
    {
        return kind() == Kind::Utf16 ? QStringView(static_cast<const char16_t *>(m_data), size())
                                     : QStringView();
    }

    // A text written out as UTF-16, as value() would give it, without a QString: the room it
    // needs (0 for anything but a text) and the writing, which returns the units written.
    qsizetype utf16Room() const { return isText() ? size() : 0; }
    qsizetype toUtf16(char16_t *out) const
    {
        if (kind() == Kind::Utf8)
            return Utf8Text::decode(static_cast<const char *>(m_data), size(), out);
        if (kind() == Kind::Utf16 && size() > 0)
            std::memcpy(out, m_data, size_t(size()) * sizeof(char16_t));
        return kind() == Kind::Utf16 ? size() : 0;
    }

private:
    // Two machine words, so that a reference comes back from a call in registers: readers take
    // a row's values one call each without a trip through memory.
    static constexpr qint64 KindMask = 7;
    FieldRef(Kind kind, qsizetype size) : m_tag(qint64(size) << 3 | qint64(kind)) {}
    qsizetype size() const { return qsizetype(m_tag >> 3); }

    union {
        qint64 m_integer = 0;
        double m_real;
        const void *m_data;
    };
    qint64 m_tag = 0; // the kind in the low three bits, a text's length in its units (a moment's
                      // milliseconds) above
};

inline FieldRef FieldRef::of(const QVariant &value)
{
    if (value.isNull())
        return null();
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        // The variant's own string: a view into it, no copy.
        const QString *s = static_cast<const QString *>(value.constData());
        return utf16(reinterpret_cast<const char16_t *>(s->constData()), s->size());
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return integer(value.toLongLong());
    case QMetaType::Double:
        return real(value.toDouble());
    default:
        return other();
    }
}
