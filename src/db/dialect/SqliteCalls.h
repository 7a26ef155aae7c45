#pragma once

#include "SqliteTranslator.h"

// Function calls of SQL Server's dialect in SQLite terms: renamed calls to the functions that
// SqliteFunctions registers, and CONVERT/CAST written for SQLite's types (dates are ISO texts).
class SqliteCalls
{
public:
    // `name` is the function's name as written, `between` what stands between it and its "(".
    static SqliteTranslator::Result translate(const QString &name, const QString &between,
                                              const SqlNode &group);

    // The SQLite expression for converting `expression` to the SQL Server type `type` (as written,
    // "varchar(10)", "datetime" ...), with an optional date style ("103").
    static SqliteTranslator::Result conversion(const QString &type, const QString &expression,
                                               const QString &style);
    // COALESCE and ISNULL take the type of highest precedence among their arguments: with a number
    // written among them, a quoted text argument must be a number ("int" when every number written
    // is whole, "decimal" otherwise; "" when no number is written or the call is neither).
    static QString precedenceNumber(const QString &upperName, const QList<QList<SqlNode>> &arguments);
    static bool isTextLiteral(const QList<SqlNode> &argument);
    // varbinary, binary, image (lower case): the types whose values are bytes.
    static bool isBinaryType(const QString &lowerCaseName);
    // Whether a type's length as written ("10", "max", "") is a number of characters or bytes.
    static bool hasLength(const QString &length);
};
