#pragma once

#include <QDateTime>
#include <QString>

// Dates as the translated statements handle them: stored as ISO texts ("YYYY-MM-DD HH:MM:SS"),
// read and written in SQL Server's styles, and counted as SQL Server counts them. Texts without a
// style are read as an SQL Server session in Spanish reads them: day/month/year.
class SqlServerDates
{
public:
    // Reads `text` in the given CONVERT style (0: ISO, yyyymmdd or day/month/year). An empty text
    // is SQL Server's zero date, 1900-01-01. Returns an invalid QDateTime when it is not a date.
    static QDateTime parse(const QString &text, int style = 0);
    // SQL Server's number form: days (and fraction of a day) since 1900-01-01.
    static QDateTime fromDays(double days);
    // Whether `text` starts like an ISO date ("2024-03-25..."): what a date column holds.
    static bool looksIso(const QString &text);

    // "YYYY-MM-DD HH:MM:SS", with ".mmm" when the milliseconds are not zero.
    static QString iso(const QDateTime &value);
    // CONVERT(varchar, value, style); an unknown style gives the ISO text.
    static QString format(const QDateTime &value, int style);

    // The date part names of DATEADD/DATEDIFF/DATEPART (day, dd, d, month, mm ...), normalised to
    // "year", "quarter", "month", "dayofyear", "day", "week", "weekday", "hour", "minute",
    // "second" or "millisecond"; empty when unknown.
    static QString part(const QString &name);
    static QDateTime add(const QString &part, qint64 amount, const QDateTime &value);
    // Boundaries of `part` crossed from `a` to `b`, as SQL Server's DATEDIFF counts them.
    static qint64 difference(const QString &part, const QDateTime &a, const QDateTime &b);
    // DATEPART, with Monday as the first day of the week (a Spanish session's DATEFIRST 1).
    static qint64 datePart(const QString &part, const QDateTime &value);
    // DATENAME: Spanish month and weekday names, the number otherwise.
    static QString dateName(const QString &part, const QDateTime &value);
};
