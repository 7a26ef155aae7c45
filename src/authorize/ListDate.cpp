#include "ListDate.h"

#include "DatePatterns.h"

#include <QDateTime>

#include <vector>

namespace {

// Dates and times written with a fixed pattern of numeric fields (dd, MM, yy, yyyy, HH, mm, ss)
// and signs: what QDateTime::toString gives, without its locale machinery, which costs more than
// reading the whole row. A pattern with anything else is left to Qt.
class NumericDateText
{
public:
    explicit NumericDateText(const QString &pattern) : m_pattern(pattern)
    {
        for (qsizetype i = 0; i < pattern.size() && m_usable;) {
            const QChar c = pattern.at(i);
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern.at(i + run) == c)
                ++run;
            Field f{Literal, 0, c.unicode()};
            if (!c.isLetter()) {
                run = 1;
            } else if (run == 2 && QStringLiteral("dMHms").contains(c)) {
                f.kind = c == u'd' ? Day : c == u'M' ? Month : c == u'H' ? Hour : c == u'm' ? Minute : Second;
                f.digits = 2;
            } else if (c == u'y' && (run == 2 || run == 4)) {
                f = {Year, int(run), 0};
            } else {
                m_usable = false;
            }
            m_length += f.kind == Literal ? 1 : f.digits;
            m_fields.push_back(f);
            i += run;
        }
    }

    QString text(const QDate &d, const QTime &t) const
    {
        // One conversion of the day number into its parts: day(), month() and year() would each
        // make it again.
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        if (!m_usable || year < 0 || year > 9999 || !t.isValid())
            return QDateTime(d, t, Qt::UTC).toString(m_pattern);
        QString out(m_length, Qt::Uninitialized);
        char16_t *p = reinterpret_cast<char16_t *>(out.data());
        const auto put = [&p](int value, int digits) {
            for (int k = digits - 1; k >= 0; --k, value /= 10)
                p[k] = char16_t(u'0' + value % 10);
            p += digits;
        };
        for (const Field &f : m_fields) {
            switch (f.kind) {
            case Literal:
                *p++ = f.literal;
                break;
            case Day:
                put(day, 2);
                break;
            case Month:
                put(month, 2);
                break;
            case Year:
                put(f.digits == 2 ? year % 100 : year, f.digits);
                break;
            case Hour:
                put(t.hour(), 2);
                break;
            case Minute:
                put(t.minute(), 2);
                break;
            case Second:
                put(t.second(), 2);
                break;
            }
        }
        return out;
    }

private:
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second };
    struct Field
    {
        Kind kind;
        int digits;
        char16_t literal;
    };
    QString m_pattern;
    std::vector<Field> m_fields;
    qsizetype m_length = 0;
    bool m_usable = true;
};

// The moment a text names, in the patterns the suite writes dates in; a time alone is dated
// 30/12/1899, as a date-time column holds it.
QDateTime momentOfText(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return QDateTime(QDate(1899, 12, 30), t);
    }
    return {};
}

} // namespace

qint32 ListDate::dayNumber(const QDate &day)
{
    if (!day.isValid())
        return NoDay;
    const qint64 jd = day.toJulianDay();
    return jd > NoDay && jd <= std::numeric_limits<qint32>::max() ? qint32(jd) : NoDay;
}

ListDate::ListDate(const QDate &day, const QTime &time)
    : m_day(dayNumber(day)), m_msecs(time.isValid() ? time.msecsSinceStartOfDay() : -1), m_form(Moment)
{
    if (day.isValid() && m_day == NoDay)
        *this = ofText(QDateTime(day, time, Qt::UTC).toString(Qt::ISODate));
}

ListDate ListDate::ofText(const QString &text)
{
    ListDate d;
    d.m_form = Text;
    auto said = new Said;
    said->text = text;
    d.m_said = QExplicitlySharedDataPointer<const Said>(said);
    const QDateTime moment = momentOfText(text);
    if (moment.isValid()) {
        d.m_day = dayNumber(moment.date());
        d.m_msecs = d.m_day == NoDay ? -1 : moment.time().msecsSinceStartOfDay();
    }
    return d;
}

ListDate ListDate::fromValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        // Read in place: a copy would keep the reader from refilling the value for the next row.
        const QDateTime &dt = *static_cast<const QDateTime *>(value.constData());
        // A local time in the hour skipped when summer time starts is no valid QDateTime, yet it
        // is what the database holds: the list shows and sorts its day and time as written.
        const QDate day = dt.date();
        const QTime time = dt.time();
        return day.isValid() && time.isValid() ? ListDate(day, time) : ListDate();
    }
    if (value.typeId() == QMetaType::QDate) {
        ListDate d(value.toDate(), QTime(0, 0));
        if (d.m_form == Moment)
            d.m_form = Day;
        return d;
    }
    return ofText(value.toString());
}

QString ListDate::text() const
{
    static const NumericDateText timeOnly(QStringLiteral("HH:mm:ss"));
    static const NumericDateText dayOnly(QStringLiteral("dd/MM/yyyy"));
    switch (m_form) {
    case None:
        return {};
    case Text:
        return m_said->text;
    case Day:
        return dayOnly.text(day(), QTime(0, 0));
    case Moment:
        break;
    }
    const QDate d = day();
    const QTime t = time();
    if (d == QDate(1899, 12, 30))
        return timeOnly.text(d, t);
    if (t == QTime(0, 0))
        return dayOnly.text(d, t);
    // The suite's date-and-time pattern ("dd/mm/yy hh:mm"); it fits the column's width.
    static const NumericDateText dateAndTime(DatePatterns::qtPattern(FormatoFechaHora()));
    return dateAndTime.text(d, t);
}
