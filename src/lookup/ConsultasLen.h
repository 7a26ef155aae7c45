#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The column widths file "CONSULTASLEN.KVN" of the program folder: one line per table,
// "<table>","<w1>|<w2>|...|" with widths in twips, Windows-1252 and CR LF like the suite writes it.
namespace ConsultasLen {

inline constexpr const char *FileName = "CONSULTASLEN.KVN";
inline constexpr const char *TempName = "CONSULTASLEN.AUX";
// Widths beyond this (a hundred screens) are taken as this: a damaged line must not make the list
// unusable or its arithmetic overflow.
inline constexpr double MaxTwips = 1440.0 * 1000;

// The two quoted, comma-separated fields of a line (quotes optional, as the suite reads them).
QStringList fields(const QString &line);

// The widths stored for `table` (letter case ignored), one list per matching line in file order:
// a later line overrides what an earlier one set. A width counts only when its "|" follows it;
// one that is not a number, negative or huge reads within 0 .. MaxTwips.
QList<QList<double>> read(const QString &folder, const QString &table);

// Rewrites the file with the widths of `table` as its last line, keeping the other tables' lines.
// Returns false when the file could not be written.
bool save(const QString &folder, const QString &table, const QList<double> &widthsTwips);

// The text of a width: whole twips.
QString widthText(double twips);

} // namespace ConsultasLen
