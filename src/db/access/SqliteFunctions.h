#pragma once

struct sqlite3;

// What every connection of ours registers on an SQLite database: the Spanish case-insensitive
// NOCASE collation and LIKE, and the functions that translated statements call. Every program that
// opens the database must register the same, or indexes sorted by NOCASE read wrong.
namespace SqliteFunctions {
void registerAll(sqlite3 *db);
}
