#pragma once

#include "SqliteConcatenation.h"

// Passes over a translated PostgreSQL level that make comparisons, patterns and orders come out
// as SQL Server's:
// - LIKE with a [...] class in a written pattern becomes a case-insensitive regular expression
//   match (~*), since ILIKE knows no classes; ESCAPE is taken into it.
// - A quoted text compared with =, <>, <, > ... loses its trailing blanks: SQL Server pads the
//   shorter side with blanks, so they never decide a comparison.
// - ORDER BY puts NULL first in ascending order and last in descending order, as the lowest value.
namespace PostgresPatterns {

// `like` is the index of the ILIKE item, `notAt` that of a NOT before it (-1 when none).
void classesAsExpression(QList<SqlItem> &items, qsizetype like, qsizetype notAt);
void trimComparedTexts(QList<SqlItem> &items);
void nullsAsLowest(QList<SqlItem> &items);
// A SQL Server LIKE pattern as an anchored POSIX regular expression; `escape` 0 when none.
QString regexOf(const QString &pattern, QChar escape);

} // namespace PostgresPatterns
