#pragma once

#include "PostgresTranslator.h"

// Function calls of SQL Server's dialect in PostgreSQL terms: ISNULL, LEN, CHARINDEX, GETDATE,
// DATEADD/DATEDIFF/DATEPART, YEAR/MONTH/DAY, and CONVERT/CAST with the date styles the suite uses.
class PostgresCalls
{
public:
    // `name` is the function's name as written, `between` what stands between it and its "(".
    static PostgresTranslator::Result translate(const QString &name, const QString &between,
                                                const SqlNode &group);

    // CONVERT(type, expression[, style]) / CAST(expression AS type).
    static PostgresTranslator::Result conversion(const QString &type, const QString &expression,
                                                 const QString &style);
    // The to_char pattern of a CONVERT style ("" when the style is unknown).
    static QString stylePattern(int style);
};
