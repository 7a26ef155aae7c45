#pragma once

#include "SqlBatch.h"

// Rewrites the suite's SQL Server dialect into PostgreSQL's (see PostgresTranslator for the rules).
namespace PostgresDialect {

// Splits a script into statements and translates each one; transaction statements become kinds.
QList<SqlBatchStatement> translateBatch(const QString &sqlServerText);

// Translates one statement.
QString translate(const QString &sqlServerStatement);

// A table or column name as PostgreSQL's catalog holds it (unquoted names are folded to lower case).
QString catalogName(const QString &name);

} // namespace PostgresDialect
