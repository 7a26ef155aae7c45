#pragma once

#include "SqliteTranslator.h"

// Translates one SQL Server statement into PostgreSQL's dialect: PostgreSQL's parts of the
// translator core (SqlLevelCore) that the SQLite translator uses too.
//
// Names: PostgreSQL folds unquoted names to lower case and the demo schema is created with
// unquoted names, so [Name] and "Name" become "name" — except an alias after AS, whose case is
// kept because the lookup windows show it as a column heading.
class PostgresTranslator
{
public:
    using Result = SqliteTranslator::Result;

    static QString translate(const QList<SqlToken> &tokens);
    static Result level(QList<SqlNode> nodes, bool ddl = false);

    // A bracketed or double-quoted name as PostgreSQL finds the object: lower case, double-quoted.
    static QString foldedName(const SqlToken &token, bool keepCase = false);
    // A SQL Server type name in a definition, as PostgreSQL spells it ("" when it needs no change).
    static QString typeName(const QString &upperCaseWord);
};
