#pragma once

#include "SqlTokenizer.h"

// Cuts a SQL Server script into its statements: at ";", at "GO" lines and where a statement
// keyword starts a new statement at the top level (SQL Server needs no separator between them).
// Keywords that belong to the statement in hand are not cuts: INSERT ... SELECT, UNION SELECT,
// ON DELETE CASCADE, UPDATE ... SET, ALTER TABLE ... DROP, CREATE VIEW ... AS SELECT, and anything
// inside parentheses. IF ... and BEGIN ... END blocks stay in one piece.
class SqlBatchSplitter
{
public:
    static QList<QList<SqlToken>> split(const QList<SqlToken> &tokens);
};
