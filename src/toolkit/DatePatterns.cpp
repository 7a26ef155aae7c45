/*
 * Holds the suite's date and time patterns and converts them to Qt's pattern language. qtPattern
 * reads a pattern two letters at a time without regard to case, and format and now apply the
 * converted pattern with QDateTime::toString.
 */
#include "DatePatterns.h"

QString FormatoFechaHora()
{
    return QStringLiteral("dd/mm/yy hh:mm");
}
QString FormatoFecha()
{
    return QStringLiteral("dd/mm/yy");
}
QString FormatoHora()
{
    return QStringLiteral("hh:mm");
}

namespace DatePatterns {

QString qtPattern(const QString &pattern)
{
    // Translate to Qt's language: an "mm" right after an hour field means minutes.
    QString qt;
    // Once any hh has been seen, afterHour stays true for the rest of the pattern, so every later
    // mm means minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QString two = pattern.mid(i, 2).toLower();
        if (pattern.mid(i, 4).toLower() == QLatin1String("yyyy")) {
            qt += QLatin1String("yyyy");
            i += 4;
        } else if (two == QLatin1String("yy")) {
            qt += QLatin1String("yy");
            i += 2;
        } else if (two == QLatin1String("dd")) {
            qt += QLatin1String("dd");
            i += 2;
        } else if (two == QLatin1String("hh")) {
            qt += QLatin1String("HH");
            afterHour = true;
            i += 2;
        } else if (two == QLatin1String("mm") || two == QLatin1String("nn")) {
            // Example: "dd/mm/yy hh:mm" becomes "dd/MM/yy HH:mm", because the first mm comes
            // before the hour and so means the month; "nn" always means minutes.
            qt += (afterHour || two == QLatin1String("nn")) ? QLatin1String("mm") : QLatin1String("MM");
            i += 2;
        } else if (two == QLatin1String("ss")) {
            qt += QLatin1String("ss");
            i += 2;
        } else {
            const QChar c = pattern.at(i);
            // Any other letter, including a lone d, m, y or h, is quoted so that Qt prints it as
            // it stands instead of reading it as a field.
            if (c.isLetter())
                qt += QLatin1Char('\'') + c + QLatin1Char('\'');
            else
                qt += c;
            ++i;
        }
    }
    return qt;
}

QString format(const QDateTime &moment, const QString &pattern)
{
    return moment.toString(qtPattern(pattern));
}

QString now()
{
    return format(QDateTime::currentDateTime(), FormatoFecha() + QLatin1Char(' ') + FormatoHora());
}

} // namespace DatePatterns
