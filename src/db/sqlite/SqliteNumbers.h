#pragma once

#include <QString>

struct sqlite3;

// SQL Server's number functions and conversions for SQLite, registered on every connection:
// round(x, n[, f])  (replaces SQLite's): half away from zero, negative n rounds left of the point,
//                   f <> 0 truncates.
// isnumeric(x)      1 for what converts to a number type, money included: a lone sign or currency
//                   symbol, thousands separators.
// kv_int(x), kv_real(x)  CAST to an integer / approximate type: a fraction is truncated, a text
//                   that is no number fails as SQL Server's conversion does (SQLite would give 0).
// kv_avg(x)         AVG (aggregate and window): of integers an integer, truncated.
// kv_nonzero(x)     x, or the error "Divide by zero error encountered." when x is zero: the
//                   divisor of "/" and "%" (SQLite would give NULL).
namespace SqliteNumbers {
void registerAll(sqlite3 *db);
// The number forms ISNUMERIC accepts.
bool isNumeric(const QString &text);
// `value` (a decimal written in digits) rounded or truncated at `places` (negative: left of the point).
QString roundDecimal(const QString &value, int places, bool truncate);
} // namespace SqliteNumbers
