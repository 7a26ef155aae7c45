#pragma once

#include "SqlBatch.h"

#include <QList>
#include <QString>

// Rewrites the suite's SQL Server dialect into SQLite's. Tokenizer-based: quoted texts,
// [bracketed] and "double-quoted" names and comments are never rewritten.
namespace SqliteDialect {

using Statement = SqlBatchStatement;

// Splits a text that may hold several statements (separated by ";", "GO" lines or simply by
// starting a new statement on a new line) and translates each one.
QList<Statement> translateBatch(const QString &sqlServerText);

// Translates one statement.
QString translate(const QString &sqlServerStatement);

} // namespace SqliteDialect
