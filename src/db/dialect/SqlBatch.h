#pragma once

#include "SqlTokenizer.h"

#include <QList>
#include <QString>
#include <functional>

// One statement of a SQL Server script, as a provider for another engine runs it: translated text,
// or a transaction step the provider performs itself.
struct SqlBatchStatement
{
    enum Kind { Sql, Begin, Commit, Rollback };
    Kind kind = Sql;
    QString sql; // translated text (empty for the transaction kinds)
};

// Cuts a script into statements and translates each with the engine's translator. Session switches
// (SET NOCOUNT ON, SET DATEFORMAT ...) are dropped; "IF [NOT] EXISTS (...) <one statement>" becomes
// a guarded statement first (SqlConditional), since neither SQLite nor PostgreSQL has IF outside
// procedures.
class SqlBatch
{
public:
    using Translator = std::function<QString(const QList<SqlToken> &)>;
    static QList<SqlBatchStatement> translate(const QString &sqlServerText, const Translator &translator);
};
