/*
 * Supplies the conformance rows for T-SQL writes: UPDATE and DELETE that name their target through
 * a FROM list, INSERT without INTO, and SELECT with alias = expression. Each row runs a write
 * against the Family tables, and then a query whose lines are compared. A row expecting "!" must
 * fail with an error instead, as the update with two aliased self-references does.
 */
#pragma once

// UPDATE / DELETE with FROM, INSERT without INTO, SELECT alias = expression.
namespace ConformanceRows {

namespace {
// Three kv_c rows are chained by parent (the parent of 2 is 1, and of 3 is 2), and kv_d has rows
// for ids 2 and 3 only, so a join to kv_d matches 2 and 3 and leaves 1 unmatched. Traced: with b =
// 'p', the first update reaches only id 2 and sets it to 200. The self join sets id 3 from its
// parent's old a, which is 20, not the 10 written to id 2 in the same statement. The
// several-columns row sets id 3 to a = 300 and b = '30', which is the old a cast to text.
constexpr const char *Family = "CREATE TABLE kv_c (id int, parent int, a int, b varchar(10))\n"
                               "INSERT INTO kv_c VALUES (1, NULL, 10, 'p')\n"
                               "INSERT INTO kv_c VALUES (2, 1, 20, 'p')\n"
                               "INSERT INTO kv_c VALUES (3, 2, 30, 'q')\n"
                               "CREATE TABLE kv_d (id int, v int)\n"
                               "INSERT INTO kv_d VALUES (2, 200)\n"
                               "INSERT INTO kv_d VALUES (3, 300)";
// Reference notes printed after a failing row, shared by the rows that cite them.
constexpr const char *Update = "learn.microsoft.com/sql/t-sql/queries/update-transact-sql";
constexpr const char *Delete = "learn.microsoft.com/sql/t-sql/statements/delete-transact-sql";
} // namespace

// Built once, on first use, and returned by reference, like the text rows. Every row here starts
// from the Family script, except the SELECT on literal values, which has no setup.
inline const QList<ConformanceRow> &writes()
{
    // Worked results: the outer join writes 0 to the unmatched id 1 through ISNULL. Deleting the
    // rows joined to v > 250 removes id 3, and the v = 200 filter removes id 2. The subquery
    // removes 2 and 3, leaving 1. Inserting (4, 400) gives 3 rows summing 200 + 300 + 400 = 900.
    // Where the query text is empty, the statement's own result is read, and the cell 'x asks for
    // the exact text x.
    static const QList<ConformanceRow> rows = {
        {"update: target named again with an alias", Family,
         "UPDATE kv_c SET a = y.v FROM kv_c x INNER JOIN kv_d y ON y.id = x.id WHERE x.b = 'p'",
         "SELECT id, a FROM kv_c ORDER BY id", "1|10\n2|200\n3|30", "",
         "UPDATE (Transact-SQL), FROM <table_source>: the object updated with one reference in the FROM "
         "clause, "
         "alias or not, is that reference"},
        {"update: the alias as target", Family,
         "UPDATE x SET a = x.a + y.v FROM kv_c AS x JOIN kv_d AS y ON y.id = x.id",
         "SELECT id, a FROM kv_c ORDER BY id", "1|10\n2|220\n3|330", "",
         "UPDATE (Transact-SQL), example: UPDATE Sales.SalesPerson SET SalesYTD = SalesYTD + SubTotal FROM "
         "Sales.SalesPerson AS sp JOIN Sales.SalesOrderHeader AS so ..."},
        {"update: target absent from the from list", Family,
         "UPDATE kv_c SET a = kv_d.v FROM kv_d WHERE kv_d.id = kv_c.id", "SELECT id, a FROM kv_c ORDER BY id",
         "1|10\n2|200\n3|300", "",
         "UPDATE (Transact-SQL), example: UPDATE with information from another table"},
        {"update: self join, the reference without alias is the target, old values read", Family,
         "UPDATE kv_c SET a = p.a FROM kv_c JOIN kv_c p ON p.id = kv_c.parent",
         "SELECT id, a FROM kv_c ORDER BY id", "1|10\n2|10\n3|20", "",
         "UPDATE (Transact-SQL), FROM: one, and only one, reference to the object must not specify a table "
         "alias"},
        {"update: outer join keeps unmatched rows", Family,
         "UPDATE x SET a = ISNULL(y.v, 0) FROM kv_c x LEFT JOIN kv_d y ON y.id = x.id",
         "SELECT id, a FROM kv_c ORDER BY id", "1|0\n2|200\n3|300", "", Update},
        {"update: two aliased references are ambiguous", Family,
         "UPDATE kv_c SET a = 0 FROM kv_c x JOIN kv_c y ON y.id = x.parent", "", "!", "",
         "UPDATE (Transact-SQL), FROM: all other references must include an alias (error 8154 otherwise)"},
        {"update: several columns, values read before the change", Family,
         "UPDATE x SET a = y.v, b = CAST(x.a AS varchar(10)) FROM kv_c x JOIN kv_d y ON y.id = x.id WHERE "
         "y.v > 250",
         "SELECT id, a, b FROM kv_c ORDER BY id", "1|10|'p\n2|20|'p\n3|300|'30", "", Update},
        {"update: qualified column in set", Family, "UPDATE kv_c SET kv_c.a = 5 WHERE kv_c.id = 1",
         "SELECT id, a FROM kv_c ORDER BY id", "1|5\n2|20\n3|30", "",
         "UPDATE (Transact-SQL), SET column_name: a column of table_or_view_name"},
        {"delete: table named again with an alias", Family, "DELETE kv_c FROM kv_c x WHERE x.a = 20",
         "SELECT id FROM kv_c ORDER BY id", "1\n3", "",
         "DELETE (Transact-SQL), FROM table_source: a second FROM"},
        {"delete: join to another table", Family,
         "DELETE FROM kv_c FROM kv_c INNER JOIN kv_d ON kv_d.id = kv_c.id WHERE kv_d.v > 250",
         "SELECT id FROM kv_c ORDER BY id", "1\n2", "",
         "DELETE (Transact-SQL), example D: DELETE FROM Sales.SalesPersonQuotaHistory FROM ... INNER JOIN "
         "Sales.SalesPerson AS sp ON ... WHERE sp.SalesYTD > 2500000.00"},
        {"delete: the alias as target", Family,
         "DELETE spqh FROM kv_c AS spqh INNER JOIN kv_d AS sp ON spqh.id = sp.id WHERE sp.v > 250",
         "SELECT id FROM kv_c ORDER BY id", "1\n2", "",
         "DELETE (Transact-SQL), example D: DELETE spqh FROM Sales.SalesPersonQuotaHistory AS spqh INNER "
         "JOIN ..."},
        {"delete: target absent from the from list", Family,
         "DELETE kv_c FROM kv_d WHERE kv_d.id = kv_c.id AND kv_d.v = 200", "SELECT id FROM kv_c ORDER BY id",
         "1\n3", "", Delete},
        {"delete: without FROM", Family, "DELETE kv_c WHERE a = 10", "SELECT id FROM kv_c ORDER BY id",
         "2\n3", "", "DELETE (Transact-SQL), FROM: an optional keyword"},
        {"delete: subquery in where", Family, "DELETE FROM kv_c WHERE id IN (SELECT id FROM kv_d)",
         "SELECT id FROM kv_c ORDER BY id", "1", "",
         "DELETE (Transact-SQL), example C: subquery in the WHERE clause"},
        {"insert: without INTO", Family, "INSERT kv_d (id, v) VALUES (4, 400)",
         "SELECT COUNT(*), SUM(v) FROM kv_d", "3|900", "",
         "INSERT (Transact-SQL), INTO: an optional keyword"},
        {"insert: without INTO, from a select", Family, "INSERT kv_d SELECT id, a FROM kv_c WHERE id = 1",
         "SELECT id, v FROM kv_d ORDER BY id", "1|10\n2|200\n3|300", "",
         "INSERT (Transact-SQL), example: INSERT ... SELECT"},
        {"select: alias = expression", "", "SELECT total = 2 + 3, 'x' AS y", "", "5|'x", "",
         "SELECT clause (Transact-SQL), column_alias = expression"},
        {"select: alias = expression over a table", Family,
         "SELECT [Valor doble] = a * 2, id FROM kv_c WHERE id = 2", "", "40|2", "",
         "SELECT clause (Transact-SQL), column_alias = expression"},
        {"select: alias = expression in a subquery", Family,
         "SELECT s.n FROM (SELECT n = COUNT(*) FROM kv_c) s", "", "3", "",
         "SELECT clause (Transact-SQL), column_alias = expression"},
    };
    return rows;
}

} // namespace ConformanceRows
