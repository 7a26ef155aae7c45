#pragma once

#include "SqlBatch.h"
#include "SqlColumnTypes.h"

#include <QList>
#include <QString>

// Rewrites the suite's SQL Server dialect into SQLite's. Tokenizer-based: quoted texts,
// [bracketed] and "double-quoted" names and comments are never rewritten.
namespace SqliteDialect {

using Statement = SqlBatchStatement;

// Splits a text that may hold several statements (separated by ";", "GO" lines or simply by
// starting a new statement on a new line) and translates each one.
// `types`, when given, are the connection's column types: quoted dates compared with or stored
// into date columns are written in the stored form.
QList<Statement> translateBatch(const QString &sqlServerText, const SqlColumnTypes *types = nullptr);

// Translates one statement.
QString translate(const QString &sqlServerStatement, const SqlColumnTypes *types = nullptr);

} // namespace SqliteDialect
