/*
 * Thin wrappers that give the database rewrites one place for case-insensitive SQL replacement,
 * removal of the admin marker, number conversion and type-code text; only trimBlanks does its own
 * work.
 */
#include "DbText.h"

#include "StatementWords.h"
#include "TkFunctions.h"

#include <QVariant>

namespace DbText {

QString replaceAll(const QString &text, const QString &find, const QString &with)
{
    return TkFunctions::ReplaceInSql(text, find, with);
}

QString removeAdminMarker(const QString &text)
{
    return StatementWords::withoutAdminMarker(text);
}

// Only the space character is trimmed, unlike QString::trimmed, so tabs and line breaks at the
// ends remain.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString numericText(const QString &text)
{
    return TkFunctions::TextToCurrency(text).toString();
}

double numericValue(const QString &text)
{
    return TkFunctions::TextToDouble(text);
}

QString typeCode(const QVariant &code)
{
    return code.toString().trimmed();
}

} // namespace DbText
