#pragma once

#include "SqlTokenizer.h"

#include <optional>

// UPDATE and DELETE with SQL Server's second FROM, rewritten (still in SQL Server's dialect) so
// that exactly the rows SQL Server changes are changed on an engine that knows a row by `rowId`
// ("rowid" in SQLite, "ctid" in PostgreSQL):
//   UPDATE x SET c = y.v FROM t x JOIN u y ON ... WHERE w
//     -> UPDATE t SET c = kv_new.kv_1 FROM (SELECT x.rowid AS kv_row, (y.v) AS kv_1
//                                           FROM t x JOIN u y ON ... WHERE w) AS kv_new
//        WHERE t.rowid = kv_new.kv_row
//   DELETE t FROM t x WHERE w  ->  DELETE FROM t WHERE rowid IN (SELECT x.rowid FROM t x WHERE w)
// The target is the FROM's reference to it, found as SQL Server finds it: by alias, or as the one
// reference of the table (the one without alias when there are several). A target absent from
// the FROM joins it, as on SQL Server. New values are read before any row changes, as SQL Server
// reads them. What cannot be bound so (an ambiguous target, a derived table, APPLY, variables
// assigned in SET) is refused (SqlRefusal). Also: "DELETE t WHERE ..." gains its FROM, and SET
// targets lose a qualifier ("SET x.c = 1"), which neither engine accepts.
class SqlTargetedWrite
{
public:
    // The rewritten statement, or nothing when `statement` needs none.
    static std::optional<QString> rewrite(const QList<SqlToken> &statement, const QString &rowId);
};
