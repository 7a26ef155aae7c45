#pragma once

#include <QString>

struct sqlite3;

// Opens a database file of the embedded engine for a connection, or raises the failure of a
// server that cannot open the database (4060), naming the database and its file.
namespace SqliteFileOpen {

// `busyMilliseconds` is the connection's busy timeout: it is set before the first read of the
// file, and an open the engine finds busy at once is tried again until that time has passed.
// An empty file and a file that is not a database are refused and left as they are.
sqlite3 *open(const QString &database, const QString &path, int busyMilliseconds);

} // namespace SqliteFileOpen
