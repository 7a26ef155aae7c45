#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Text files shared with the suite's Windows stations: Windows-1252 and CR LF line ends,
// read and written byte for byte.
namespace TextFile {

QByteArray encode(const QString &text); // characters outside Windows-1252 become '?'
QString decode(const QByteArray &bytes);

// Whole file as text; nullopt when it cannot be read.
std::optional<QString> read(const QString &path);
// Lines split at CR LF (a lone LF also ends a line); a final line end adds no empty line.
std::optional<QStringList> readLines(const QString &path);

// Writes the lines, each ended by CR LF. Atomic: the old file stays whole if writing fails.
bool writeLines(const QString &path, const QStringList &lines);
// Appends one line ended by CR LF, creating the file when missing.
bool appendLine(const QString &path, const QString &line);
// Creates the file empty when it does not exist.
bool touch(const QString &path);

// The path of `name` inside `folder`, matching an existing file without regard to letter case
// (the suite spells its file names in different cases); `folder` + `name` when none exists.
QString findCaseInsensitive(const QString &folder, const QString &name);

} // namespace TextFile
