/*
 * Supplies the data rows for the T-SQL conformance test on text matching, comparisons and NULLs,
 * ordering, grouping and TOP. Two setup scripts build small tables. Each row pairs one of those
 * scripts, or none for a statement on literal values, with a statement, the lines SQL Server is
 * documented to return, an optional mark of the engines that must refuse the statement, and a
 * reference note. The conformance test drops kv_c and kv_d before every row, so each row starts
 * only from its own setup.
 */
#pragma once

// LIKE, texts compared as the server's case-insensitive collation compares them, NULL order,
// GROUP BY / HAVING, TOP with ORDER BY.
namespace ConformanceRows {

namespace {
// Seven text rows, one statement per line, which the test runs as one batch. Row 4 holds NULL in
// both text columns, so it drops out of every LIKE and comparison. 'abc' and 'ABC' differ only in
// case, and 'b_c', '5%' and '[x]' hold the LIKE wildcards as data. For example, s <> 'ABC' keeps
// Abd, b_c, 5% and [x], giving 4, because abc and ABC both equal 'ABC' and NULL is unknown. The
// char(5) column pads 'ab' with blanks, which the comparison and LEN rows expect to be ignored.
constexpr const char *Words = "CREATE TABLE kv_c (id int, s varchar(20), c char(5))\n"
                              "INSERT INTO kv_c VALUES (1, 'abc', 'ab')\n"
                              "INSERT INTO kv_c VALUES (2, 'ABC', 'AB')\n"
                              "INSERT INTO kv_c VALUES (3, 'Abd', 'x')\n"
                              "INSERT INTO kv_c VALUES (4, NULL, NULL)\n"
                              "INSERT INTO kv_c VALUES (5, 'b_c', 'y')\n"
                              "INSERT INTO kv_c VALUES (6, '5%', 'z')\n"
                              "INSERT INTO kv_c VALUES (7, '[x]', 'w')";
// Six rows in four k groups, with one v NULL. Worked through: COUNT(v) is 5 and COUNT(*) is 6.
// AVG(v) is 76/5 = 15.2, which the rows expect as the integer 15. SUM per k gives 30, 5, 41 and
// NULL, so HAVING SUM(v) > 20 leaves keys 1 and 3. k % 2 splits the rows into 2 even ones (k 2 and
// 4) and 4 odd ones.
constexpr const char *Sums = "CREATE TABLE kv_d (k int, v int)\n"
                             "INSERT INTO kv_d VALUES (1, 10)\n"
                             "INSERT INTO kv_d VALUES (1, 20)\n"
                             "INSERT INTO kv_d VALUES (2, 5)\n"
                             "INSERT INTO kv_d VALUES (3, 40)\n"
                             "INSERT INTO kv_d VALUES (3, 1)\n"
                             "INSERT INTO kv_d VALUES (4, NULL)";
// Reference notes, printed after a failing row's message so that the message names the rule being
// checked; several rows below share each note.
constexpr const char *Like = "learn.microsoft.com/sql/t-sql/language-elements/like-transact-sql";
// The collation rows depend on this rule: case is not a difference, so 'abc' and 'ABC' count as
// one value for =, <>, IN, DISTINCT and GROUP BY.
constexpr const char *Collation =
    "learn.microsoft.com/sql/relational-databases/collations/collation-and-unicode-support: "
    "a case-insensitive (_CI) collation compares 'abc' and 'ABC' as equal";
constexpr const char *Blanks =
    "learn.microsoft.com/troubleshoot/sql/database-design/sql-server-compare-strings-with-"
    "trailing-spaces: strings are padded to equal length before = and <> compare them";
// NULL sorts lowest, so it comes first in ascending order and last in descending order, which the
// order-by rows check for both text and numbers.
constexpr const char *OrderBy =
    "learn.microsoft.com/sql/t-sql/queries/select-order-by-clause-transact-sql: null values "
    "are treated as the lowest possible values";
constexpr const char *GroupBy = "learn.microsoft.com/sql/t-sql/queries/select-group-by-transact-sql";
constexpr const char *Top = "learn.microsoft.com/sql/t-sql/queries/top-transact-sql";
} // namespace

// Returns the same list on every call. The rows are built once, on first use, as a function-local
// static, so this inline header function gives every caller one shared list.
inline const QList<ConformanceRow> &texts()
{
    // Worked expectations: ORDER BY s on ids 1, 3 and 4 gives NULL, abc, Abd, and DESC reverses it
    // to ids 3, 1, 4. ORDER BY v ASC, k DESC puts 4|NULL first, then v 1, 5, 10, 20, 40. TOP 2 by
    // v DESC is 40 then 20, because NULL is lowest. TOP 50 PERCENT of 6 rows is 3 rows, and WITH
    // TIES keeps both k = 1 rows. Those two rows and the UNION row are marked for both engines, so
    // each engine must fail on them and their lines are never compared. A leading quote in an
    // expected cell asks for that exact text.
    static const QList<ConformanceRow> rows = {
        {"like: prefix, case ignored", Words, "SELECT id FROM kv_c WHERE s LIKE 'ab%' ORDER BY id", "",
         "1\n2\n3", "", Like},
        {"like: range class", Words, "SELECT id FROM kv_c WHERE s LIKE '[a-b]bc' ORDER BY id", "", "1\n2", "",
         "LIKE, wildcard [ ]: any single character within the range ([a-f])"},
        {"like: set class", Words, "SELECT id FROM kv_c WHERE s LIKE '_b[cd]' ORDER BY id", "", "1\n2\n3", "",
         "LIKE, wildcard [ ]: any single character within the set ([abcdef])"},
        {"like: negated class", Words, "SELECT id FROM kv_c WHERE s LIKE '[^a]%' ORDER BY id", "", "5\n6\n7",
         "", "LIKE, wildcard [^]: any single character not within the range or set"},
        {"like: not like with a class", Words, "SELECT id FROM kv_c WHERE s NOT LIKE '[ab]%' ORDER BY id", "",
         "6\n7", "", Like},
        {"like: underscore as a literal", Words, "SELECT id FROM kv_c WHERE s LIKE 'b[_]c'", "", "5", "",
         "LIKE, using wildcard characters as literals: LIKE '[_]n' matches _n"},
        {"like: percent as a literal", Words, "SELECT id FROM kv_c WHERE s LIKE '5[%]'", "", "6", "",
         "LIKE, using wildcard characters as literals: LIKE '5[%]' matches 5%"},
        {"like: bracket as a literal", Words, "SELECT id FROM kv_c WHERE s LIKE '[[]x]'", "", "7", "",
         "LIKE, using wildcard characters as literals: LIKE '[ [ ]' matches ["},
        {"like: escape", Words, "SELECT id FROM kv_c WHERE s LIKE '5!%' ESCAPE '!'", "", "6", "",
         "LIKE, pattern matching with the ESCAPE clause"},
        {"like: underscore", Words, "SELECT id FROM kv_c WHERE s LIKE 'a_c' ORDER BY id", "", "1\n2", "",
         "LIKE, wildcard _: any single character"},
        {"like: dash first in a class", "", "SELECT CASE WHEN '-' LIKE '[-acdf]' THEN 1 ELSE 0 END", "", "1",
         "", "LIKE, using wildcard characters as literals: LIKE '[-acdf]' matches -, a, c, d, f"},
        {"like: range on a written text", "", "SELECT CASE WHEN 'abc' LIKE '[a-c]b_' THEN 1 ELSE 0 END", "",
         "1", "", Like},
        {"like: null", Words, "SELECT COUNT(*) FROM kv_c WHERE s LIKE '%'", "", "6", "", Like},
        {"equality ignores case", Words, "SELECT id FROM kv_c WHERE s = 'abc' ORDER BY id", "", "1\n2", "",
         Collation},
        {"inequality ignores case", Words, "SELECT COUNT(*) FROM kv_c WHERE s <> 'ABC'", "", "4", "",
         Collation},
        {"equality ignores trailing blanks", Words, "SELECT id FROM kv_c WHERE s = 'abc   ' ORDER BY id", "",
         "1\n2", "", Blanks},
        {"char column compared", Words, "SELECT id FROM kv_c WHERE c = 'ab' ORDER BY id", "", "1\n2", "",
         Blanks},
        {"len of a char column", Words, "SELECT LEN(c) FROM kv_c WHERE id = 1", "", "2", "",
         "LEN, remarks: trailing spaces are not counted"},
        {"in list ignores case", Words, "SELECT id FROM kv_c WHERE s IN ('ABD', 'B_C') ORDER BY id", "",
         "3\n5", "", Collation},
        {"trimmed expression compared", Words, "SELECT id FROM kv_c WHERE LTRIM(RTRIM(s)) = 'ABD'", "", "3",
         "", Collation},
        {"count distinct ignores case", Words, "SELECT COUNT(DISTINCT s) FROM kv_c", "", "5", "", Collation},
        {"group by ignores case", Words,
         "SELECT COUNT(*) FROM kv_c WHERE s IS NOT NULL GROUP BY s HAVING COUNT(*) > 1", "", "2", "",
         Collation},
        {"order by text: nulls first", Words, "SELECT s FROM kv_c WHERE id IN (1, 3, 4) ORDER BY s", "",
         "NULL\n'abc\n'Abd", "", OrderBy},
        {"order by text descending: nulls last", Words,
         "SELECT id FROM kv_c WHERE id IN (1, 3, 4) ORDER BY s DESC", "", "3\n1\n4", "", OrderBy},
        {"order by number: nulls first", Sums, "SELECT v FROM kv_d WHERE k IN (2, 4) ORDER BY v", "",
         "NULL\n5", "", OrderBy},
        {"order by number descending: nulls last", Sums,
         "SELECT v FROM kv_d WHERE k IN (2, 4) ORDER BY v DESC", "", "5\nNULL", "", OrderBy},
        {"order by two keys, nulls first in each", Sums, "SELECT k, v FROM kv_d ORDER BY v ASC, k DESC", "",
         "4|NULL\n3|1\n2|5\n1|10\n1|20\n3|40", "", OrderBy},
        {"null compared with = is unknown", Words, "SELECT COUNT(*) FROM kv_c WHERE s = NULL", "", "0", "",
         "learn.microsoft.com/sql/t-sql/statements/set-ansi-nulls-transact-sql: = NULL is UNKNOWN with "
         "ANSI_NULLS ON"},
        {"is null", Words, "SELECT id FROM kv_c WHERE s IS NULL", "", "4", "",
         "learn.microsoft.com/sql/t-sql/queries/is-null-transact-sql"},
        {"group by with having", Sums, "SELECT k, SUM(v) FROM kv_d GROUP BY k HAVING SUM(v) > 20 ORDER BY k",
         "", "1|30\n3|41", "",
         "SELECT - HAVING (Transact-SQL), example: GROUP BY SalesOrderID HAVING SUM(LineTotal) > 100000.00"},
        {"group by: aggregates skip nulls", Sums, "SELECT COUNT(v), COUNT(*), AVG(v) FROM kv_d", "", "5|6|15",
         "",
         "learn.microsoft.com/sql/t-sql/functions/count-transact-sql: COUNT(expression) leaves nulls out"},
        {"avg of integers is an integer", Sums, "SELECT AVG(v) FROM kv_d WHERE k = 1", "", "15", "",
         "learn.microsoft.com/sql/t-sql/functions/avg-transact-sql: the result type of int is int"},
        {"group by: null is a group", Sums, "SELECT COUNT(*) FROM kv_d GROUP BY v HAVING v IS NULL", "", "1",
         "", GroupBy},
        {"group by an expression", Sums, "SELECT k % 2, COUNT(*) FROM kv_d GROUP BY k % 2 ORDER BY k % 2", "",
         "0|2\n1|4", "", GroupBy},
        {"top with order by", Sums, "SELECT TOP 2 k, v FROM kv_d ORDER BY v DESC", "", "3|40\n1|20", "",
         "TOP (Transact-SQL): use TOP with ORDER BY to take the first rows of the order"},
        {"top in parentheses", Sums, "SELECT TOP (1) k FROM kv_d ORDER BY k DESC", "", "4", "", Top},
        {"top in a subquery", Sums, "SELECT COUNT(*) FROM (SELECT TOP 3 v FROM kv_d ORDER BY v) t", "", "3",
         "", Top},
        {"top percent", Sums, "SELECT TOP 50 PERCENT k FROM kv_d ORDER BY k", "", "1\n1\n2", "both",
         "TOP (Transact-SQL), PERCENT: the first 50 percent of the rows"},
        {"top with ties", Sums, "SELECT TOP 1 WITH TIES k FROM kv_d ORDER BY k", "", "1\n1", "both",
         "TOP (Transact-SQL), WITH TIES: rows that tie the last one"},
        {"top in the first part of a union", Sums,
         "SELECT TOP 1 k FROM kv_d WHERE k = 1 UNION ALL SELECT k FROM kv_d WHERE k = 3", "", "1\n3\n3",
         "both", "TOP (Transact-SQL): TOP in a query of a UNION limits that query only"},
        {"distinct ignores case", Words, "SELECT COUNT(*) FROM (SELECT DISTINCT s FROM kv_c WHERE id < 3) t",
         "", "1", "", Collation},
    };
    return rows;
}

} // namespace ConformanceRows
