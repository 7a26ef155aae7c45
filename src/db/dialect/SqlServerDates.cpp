/*
 * Converts between texts, day counts and QDateTime the way SQL Server does, and implements
 * DATEADD, DATEDIFF, DATEPART and DATENAME. parse tries ISO, then compact yyyymmdd, then slash,
 * dot or dash forms whose day/month order the style picks, then a bare time. format maps CONVERT
 * styles to Qt patterns and falls back to iso. add, difference, datePart and dateName compare only
 * against the normalised names that part returns, so a raw name such as "dd" must go through part
 * first. An unknown part gives an invalid date, 0, or "0".
 */
#include "SqlServerDates.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// Day 0 of the number form, and the date that empty texts and time-only texts get.
const QDate zeroDate(1900, 1, 1);

// `digits` is the length of the captured year, for example "49" gives 2049 and "50" gives 1950.
// Four-digit years pass through unchanged.
int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year; // SQL Server's two-digit year cutoff, 2049
}

// Capture groups from `first` hold the hour, minute, second and fraction. With no time captured
// the result is midnight, and missing seconds read as 0. The fraction is cut or padded to three
// digits: ".5" becomes 500 ms and ".12345" becomes 123 ms.
QTime timeFrom(const QRegularExpressionMatch &m, int first)
{
    if (m.captured(first).isEmpty())
        return QTime(0, 0);
    const int ms =
        m.captured(first + 3).isEmpty() ? 0 : m.captured(first + 3).left(3).leftJustified(3, u'0').toInt();
    return QTime(m.captured(first).toInt(), m.captured(first + 1).toInt(), m.captured(first + 2).toInt(), ms);
}

// An impossible date or time (2023-02-30, hour 25) gives an invalid QDateTime instead of rolling
// over, so parse reports the text as not a date.
QDateTime make(int year, int month, int day, const QTime &time)
{
    const QDate date(year, month, day);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

// floor keeps the fraction positive. For example, -0.25 splits into day -1 plus 0.75, which is
// 1899-12-31 18:00, and 1.5 is 1900-01-02 12:00. A fraction that rounds to a full 86400000 ms
// carries into the next day through addMSecs.
QDateTime SqlServerDates::fromDays(double days)
{
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(zeroDate.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

// After the date there must be either a space or "T" followed by a digit, or only whitespace to
// the end. So "2024-03-25x" is not ISO.
bool SqlServerDates::looksIso(const QString &text)
{
    static const QRegularExpression iso(u"^\\s*\\d{4}-\\d{1,2}-\\d{1,2}(?:[ T]\\d|\\s*$)"_qs);
    return iso.match(text).hasMatch();
}

QDateTime SqlServerDates::parse(const QString &text, int style)
{
    // The optional time suffix shared by the three date patterns. It becomes capture groups 4 to
    // 7, and after it only whitespace may follow.
    static const QString time = u"(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?)?\\s*$"_qs;
    static const QRegularExpression isoPattern(u"^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})"_qs + time);
    static const QRegularExpression compactPattern(u"^\\s*(\\d{4})(\\d{2})(\\d{2})"_qs + time);
    static const QRegularExpression slashPattern(u"^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})"_qs +
                                                 time);
    static const QRegularExpression timeOnly(
        u"^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?\\s*$"_qs);

    // Empty or whitespace-only text is the zero date at midnight.
    if (text.trimmed().isEmpty())
        return QDateTime(zeroDate, QTime(0, 0));
    QRegularExpressionMatch m = isoPattern.match(text);
    if (m.hasMatch())
        return make(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), timeFrom(m, 4));
    m = compactPattern.match(text);
    if (m.hasMatch())
        return make(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), timeFrom(m, 4));
    m = slashPattern.match(text);
    if (m.hasMatch()) {
        // The pattern allows only two-digit or four-digit years.
        const int year = fullYear(m.captured(3).toInt(), m.captured(3).size());
        // Only styles 1, 101, 10 and 110 read month first. Every other style, including 0, reads
        // day first. For example, "03/04/2024" is 3 April with style 0 and 4 March with style 101.
        const bool monthFirst = style == 1 || style == 101 || style == 10 || style == 110;
        const int first = m.captured(1).toInt();
        const int second = m.captured(2).toInt();
        return monthFirst ? make(year, first, second, timeFrom(m, 4))
                          : make(year, second, first, timeFrom(m, 4));
    }
    m = timeOnly.match(text);
    // A time on its own lands on 1900-01-01.
    if (m.hasMatch())
        return make(1900, 1, 1, timeFrom(m, 1));
    // Text matching no form, including a date followed by extra text, is not a date.
    return {};
}

QString SqlServerDates::iso(const QDateTime &value)
{
    // Milliseconds only when there are some: the form the cursors store a date in.
    return value.toString(value.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_qs : u"yyyy-MM-dd HH:mm:ss"_qs);
}

// Styles in the table map directly to Qt patterns. Styles 0 and 100 are built by hand because they
// need a 12-hour clock and space padding. For example, 2024-03-05 14:07 becomes "Mar  5 2024
// 2:07PM".
QString SqlServerDates::format(const QDateTime &v, int style)
{
    static const QHash<int, QString> patterns = {{1, u"MM/dd/yy"_qs},
                                                 {101, u"MM/dd/yyyy"_qs},
                                                 {2, u"yy.MM.dd"_qs},
                                                 {102, u"yyyy.MM.dd"_qs},
                                                 {3, u"dd/MM/yy"_qs},
                                                 {103, u"dd/MM/yyyy"_qs},
                                                 {4, u"dd.MM.yy"_qs},
                                                 {104, u"dd.MM.yyyy"_qs},
                                                 {5, u"dd-MM-yy"_qs},
                                                 {105, u"dd-MM-yyyy"_qs},
                                                 {8, u"HH:mm:ss"_qs},
                                                 {108, u"HH:mm:ss"_qs},
                                                 {10, u"MM-dd-yy"_qs},
                                                 {110, u"MM-dd-yyyy"_qs},
                                                 {11, u"yy/MM/dd"_qs},
                                                 {111, u"yyyy/MM/dd"_qs},
                                                 {12, u"yyMMdd"_qs},
                                                 {112, u"yyyyMMdd"_qs},
                                                 {20, u"yyyy-MM-dd HH:mm:ss"_qs},
                                                 {120, u"yyyy-MM-dd HH:mm:ss"_qs},
                                                 {21, u"yyyy-MM-dd HH:mm:ss.zzz"_qs},
                                                 {121, u"yyyy-MM-dd HH:mm:ss.zzz"_qs},
                                                 {23, u"yyyy-MM-dd"_qs},
                                                 {126, u"yyyy-MM-ddTHH:mm:ss.zzz"_qs}};
    const auto pattern = patterns.constFind(style);
    if (pattern != patterns.constEnd())
        return v.toString(*pattern);
    if (style == 0 || style == 100) {
        // "Mar 25 2024  2:30PM"
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Hour 0 shows as 12 (AM), 12 as 12 (PM), and 13 as 1.
        const int hour = v.time().hour() % 12 == 0 ? 12 : v.time().hour() % 12;
        // The day and hour are padded to width 2 with spaces, and the minutes with zeros.
        return u"%1 %2 %3 %4:%5%6"_qs.arg(QLatin1String(months[v.date().month() - 1]))
            .arg(v.date().day(), 2)
            .arg(v.date().year())
            .arg(hour, 2)
            .arg(v.time().minute(), 2, 10, QLatin1Char('0'))
            .arg(v.time().hour() < 12 ? u"AM"_qs : u"PM"_qs);
    }
    return iso(v);
}

// Matching ignores surrounding spaces and letter case, so " DD " gives "day".
QString SqlServerDates::part(const QString &name)
{
    static const QHash<QString, QString> parts = {
        {u"year"_qs, u"year"_qs},       {u"yy"_qs, u"year"_qs},
        {u"yyyy"_qs, u"year"_qs},       {u"quarter"_qs, u"quarter"_qs},
        {u"qq"_qs, u"quarter"_qs},      {u"q"_qs, u"quarter"_qs},
        {u"month"_qs, u"month"_qs},     {u"mm"_qs, u"month"_qs},
        {u"m"_qs, u"month"_qs},         {u"dayofyear"_qs, u"dayofyear"_qs},
        {u"dy"_qs, u"dayofyear"_qs},    {u"y"_qs, u"dayofyear"_qs},
        {u"day"_qs, u"day"_qs},         {u"dd"_qs, u"day"_qs},
        {u"d"_qs, u"day"_qs},           {u"week"_qs, u"week"_qs},
        {u"wk"_qs, u"week"_qs},         {u"ww"_qs, u"week"_qs},
        {u"weekday"_qs, u"weekday"_qs}, {u"dw"_qs, u"weekday"_qs},
        {u"w"_qs, u"weekday"_qs},       {u"hour"_qs, u"hour"_qs},
        {u"hh"_qs, u"hour"_qs},         {u"minute"_qs, u"minute"_qs},
        {u"mi"_qs, u"minute"_qs},       {u"n"_qs, u"minute"_qs},
        {u"second"_qs, u"second"_qs},   {u"ss"_qs, u"second"_qs},
        {u"s"_qs, u"second"_qs},        {u"millisecond"_qs, u"millisecond"_qs},
        {u"ms"_qs, u"millisecond"_qs}};
    return parts.value(name.trimmed().toLower());
}

// Qt's addMonths and addYears clamp the day to the month's end, so 2024-01-31 plus one month is
// 2024-02-29. The parts "dayofyear" and "weekday" add days, like "day".
QDateTime SqlServerDates::add(const QString &p, qint64 n, const QDateTime &v)
{
    if (p == u"year")
        return v.addYears(int(n));
    if (p == u"quarter")
        return v.addMonths(int(n * 3));
    if (p == u"month")
        return v.addMonths(int(n));
    if (p == u"day" || p == u"dayofyear" || p == u"weekday")
        return v.addDays(n);
    if (p == u"week")
        return v.addDays(n * 7);
    if (p == u"hour")
        return v.addSecs(n * 3600);
    if (p == u"minute")
        return v.addSecs(n * 60);
    if (p == u"second")
        return v.addSecs(n);
    if (p == u"millisecond")
        return v.addMSecs(n);
    return {};
}

// Counts crossed boundaries, not elapsed time. For example, a year difference from 2023-12-31 to
// 2024-01-01 is 1. Each time unit builds on the coarser one and ignores finer fields, so 10:59 to
// 11:00 is 1 hour and 0 days.
qint64 SqlServerDates::difference(const QString &p, const QDateTime &a, const QDateTime &b)
{
    const qint64 days = b.date().toJulianDay() - a.date().toJulianDay();
    if (p == u"year")
        return b.date().year() - a.date().year();
    if (p == u"quarter")
        return (b.date().year() * 4 + (b.date().month() - 1) / 3) -
               (a.date().year() * 4 + (a.date().month() - 1) / 3);
    if (p == u"month")
        return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    if (p == u"day" || p == u"dayofyear" || p == u"weekday")
        return days;
    if (p == u"week") {
        // Weeks end on Saturday night whatever DATEFIRST says; Julian day 0 was a Monday.
        auto week = [](const QDate &d) { return (d.toJulianDay() + 1) / 7; };
        return week(b.date()) - week(a.date());
    }
    const qint64 hours = days * 24 + b.time().hour() - a.time().hour();
    if (p == u"hour")
        return hours;
    const qint64 minutes = hours * 60 + b.time().minute() - a.time().minute();
    if (p == u"minute")
        return minutes;
    const qint64 seconds = minutes * 60 + b.time().second() - a.time().second();
    if (p == u"second")
        return seconds;
    if (p == u"millisecond")
        return seconds * 1000 + b.time().msec() - a.time().msec();
    return 0;
}

qint64 SqlServerDates::datePart(const QString &p, const QDateTime &v)
{
    const QDate d = v.date();
    if (p == u"year")
        return d.year();
    if (p == u"quarter")
        return (d.month() - 1) / 3 + 1;
    if (p == u"month")
        return d.month();
    if (p == u"dayofyear")
        return d.dayOfYear();
    if (p == u"day")
        return d.day();
    // Qt numbers the weekday from 1 (Monday) to 7 (Sunday).
    if (p == u"weekday")
        return d.dayOfWeek();
    if (p == u"week") {
        // January 1 is always in week 1, and each Monday starts a new week. For example, in 2023
        // (January 1 was a Sunday, firstWeekday 6), January 2 gives (1+6)/7+1 = 2.
        const int firstWeekday = QDate(d.year(), 1, 1).dayOfWeek() - 1; // 0 for Monday
        return (d.dayOfYear() - 1 + firstWeekday) / 7 + 1;
    }
    if (p == u"hour")
        return v.time().hour();
    if (p == u"minute")
        return v.time().minute();
    if (p == u"second")
        return v.time().second();
    if (p == u"millisecond")
        return v.time().msec();
    return 0;
}

// Month and weekday names are looked up 1-based from Qt's month() and dayOfWeek(). Any other part
// gives the DATEPART number as text.
QString SqlServerDates::dateName(const QString &p, const QDateTime &v)
{
    static const QStringList months = {u"enero"_qs,      u"febrero"_qs, u"marzo"_qs,     u"abril"_qs,
                                       u"mayo"_qs,       u"junio"_qs,   u"julio"_qs,     u"agosto"_qs,
                                       u"septiembre"_qs, u"octubre"_qs, u"noviembre"_qs, u"diciembre"_qs};
    static const QStringList weekdays = {u"lunes"_qs,   u"martes"_qs, u"miércoles"_qs, u"jueves"_qs,
                                         u"viernes"_qs, u"sábado"_qs, u"domingo"_qs};
    if (p == u"month")
        return months[v.date().month() - 1];
    if (p == u"weekday")
        return weekdays[v.date().dayOfWeek() - 1];
    return QString::number(datePart(p, v));
}
