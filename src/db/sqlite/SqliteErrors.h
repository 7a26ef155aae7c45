#pragma once

#include "AdoTypes.h"
#include "ProviderFailure.h"

struct sqlite3;

// Turns SQLite's errors into the diagnostics of a SQL Server connection: the native numbers the
// program reacts to (2627 duplicate key, 547 constraint, 8152 text too long, 208 missing table ...),
// their SQL state and a description in the server's words, with SQLite's own text for detail.
namespace SqliteErrors {

inline constexpr const char *Source = "SQLite";
// Message prefix of the triggers that enforce declared text lengths (see SqliteProviderLengthRules).
inline constexpr const char *TooLongMarker = "KV8152:";

ProviderError make(qint32 number, qint32 nativeError, const QString &sqlState, const QString &description);
// The diagnostic for the result code `rc` of the last call on `db`.
ProviderError fromDatabase(sqlite3 *db, int rc);
ProviderError fromMessage(int extendedCode, const QString &message);

[[noreturn]] void raise(sqlite3 *db, int rc);
[[noreturn]] void raise(const ProviderError &e);

} // namespace SqliteErrors
