#pragma once

#include "SqlTokenizer.h"

// SQLite has no IF statement. The common script form "IF [NOT] EXISTS (...) <one INSERT, UPDATE
// or DELETE>" becomes that one statement guarded by the condition in its WHERE, still in SQL
// Server's dialect:
//   IF c INSERT INTO t (a) VALUES (1)   ->  INSERT INTO t (a) SELECT 1 WHERE (c)
//   IF c INSERT INTO t SELECT ...       ->  INSERT INTO t SELECT * FROM (SELECT ...) AS kv_if WHERE (c)
//   IF c UPDATE t SET ... [WHERE w]     ->  UPDATE t SET ... WHERE (w) AND (c)
// Other IF statements (ELSE, BEGIN ... END blocks, other bodies) are left as they are.
class SqlConditional
{
public:
    // The rewritten statement, or an empty text when `statement` is not such an IF.
    static QString rewrite(const QList<SqlToken> &statement);
};
