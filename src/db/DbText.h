#pragma once

#include <QString>
#include <QVariant>

// Small text operations the database object's rewrites share. Searches ignore letter case,
// as every name and keyword comparison of the suite does.
namespace DbText {

inline bool has(const QString &text, const QString &what)
{
    return text.contains(what, Qt::CaseInsensitive);
}
// Every occurrence replaced, letter case ignored.
QString replaceAll(const QString &text, const QString &find, const QString &with);
// Every "@Admin_" marker of the statement's names removed (quoted texts keep theirs).
QString removeAdminMarker(const QString &text);
// Blanks (not line breaks) removed at both ends.
QString trimBlanks(const QString &text);
// The leading number of a text written back as plain SQL number text ("1234.5", "0" when none).
QString numericText(const QString &text);
// The leading number of a text as a double ("" and non-numeric text give 0).
double numericValue(const QString &text);
// The key type code a caller passed ("8", "7" ...), as text.
QString typeCode(const QVariant &code);

} // namespace DbText
