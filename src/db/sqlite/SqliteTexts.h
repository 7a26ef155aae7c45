#pragma once

struct sqlite3;

// SQL Server's text functions for SQLite that SqliteFunctions does not cover, registered on every
// connection:
// kv_substring(x, start, length)  SUBSTRING: a start below 1 counts the characters before the
//                   first one (SQLite would count from the end); a negative length fails.
// replace(x, find, by)  (replaces SQLite's): finds without regard to letter case, as the
//                   server's case-insensitive collation does.
// stuff(x, start, length, by), reverse(x), ascii(x), datalength(x).
namespace SqliteTexts {
void registerAll(sqlite3 *db);
}
