/*
 * Supplies the function rows of the conformance table. Each row pairs a standalone SELECT, or for
 * two rows a short setup, with the result SQL Server gives. The rows cover ROUND, SUBSTRING, LEFT,
 * RIGHT, CHARINDEX, ISNUMERIC, CAST and CONVERT, COALESCE, ISNULL, LEN, DATALENGTH, text
 * functions, arithmetic, NULL handling and CASE. Cases at the edges of an argument sit beside
 * plain ones, and the rows marked '!' cover negative lengths, failed conversions and division by
 * zero.
 */
#pragma once

// Built-in functions and conversions, with the results their reference pages show.
namespace ConformanceRows {

namespace {
// Source text for the ROUND rows that have no quoted example. Traces: ROUND(123.9995, 3) carries
// into the integer part and gives 124. ROUND(150.75, 0, 1) truncates to 150 because its third
// argument is not 0. Truncating -150.75 keeps the sign and drops digits, giving -150 and -150.7.
// Expected cells without a leading quote compare as numbers, so 124 matches 124.0000.
constexpr const char *Round = "learn.microsoft.com/sql/t-sql/functions/round-transact-sql";
// Source text for the SUBSTRING rows. With a start below 1, the result holds start + length - 1
// characters counted from the first one. Start 0 with length 3 gives 2 characters, 'ab'. Start -1
// gives 1 character, 'a'. Start -5 gives -3, clamped to 0, an empty text written as a lone quote.
// A start past the end also returns empty, and a negative length raises an error.
constexpr const char *Substring = "learn.microsoft.com/sql/t-sql/functions/substring-transact-sql";
// Source text for the CHARINDEX rows. Positions count from 1: 'is' first appears inside 'This' at
// 3, and a start of 4 skips that match and finds the word at 6. A NULL argument returns NULL, and
// a start beyond the text finds nothing and returns 0.
constexpr const char *Charindex = "learn.microsoft.com/sql/t-sql/functions/charindex-transact-sql";
// Source text for the ISNUMERIC rows. The function reports whether the text converts to any
// numeric type, so '1e5', ' 7 ', '+', '-', '$' and '$1,000.50' give 1, while 'abc', the empty text
// and NULL give 0.
constexpr const char *Isnumeric = "learn.microsoft.com/sql/t-sql/functions/isnumeric-transact-sql";
// Source text for the CAST rows. Conversion to int, smallint or bigint truncates toward zero, so
// -7.9 becomes -7. Numeric with its default scale of 0 rounds, so 10.6496 becomes 11, and
// decimal(6,2) rounds 10.6496 to 10.65.
constexpr const char *Cast = "learn.microsoft.com/sql/t-sql/functions/cast-and-convert-transact-sql";
// Source text for the COALESCE rows. The result takes the type with the highest precedence among
// all the arguments. So in COALESCE(NULL, 'a', 1) the returned 'a' must become int and fails,
// while COALESCE(NULL, 1, 'text') returns 1 without converting 'text'.
constexpr const char *Coalesce = "learn.microsoft.com/sql/t-sql/language-elements/coalesce-transact-sql";
constexpr const char *Isnull = "learn.microsoft.com/sql/t-sql/functions/isnull-transact-sql";
// Source text for the LEN row on NULL. LEN ignores trailing blanks but not leading ones, so 'abc
// ' gives 3 and '  abc' gives 5, while DATALENGTH counts every byte of 'abc   ' and gives 6.
constexpr const char *Len = "learn.microsoft.com/sql/t-sql/functions/len-transact-sql";
} // namespace

// Built once, on the first call; the returned reference stays valid for the life of the program.
// Rows whose setup is empty run on no table.
inline const QList<ConformanceRow> &functions()
{
    // Traces of the arithmetic and text rows: integer division truncates toward zero, so 7 / 2 is
    // 3 and -7 / 2 is -3. STUFF('abcdef', 2, 3, 'ijklmn') removes 'bcd' and inserts the new text,
    // giving 'aijklmnef'. 1 + '1' adds because int outranks varchar, whereas 'a' + 1 cannot
    // convert and errors. The CHARINDEX and REPLACE rows on 'Test' assume a case-insensitive
    // collation, under which 'TEST' is found at 11. The two rows that read columns are marked as
    // refused on postgres.
    static const QList<ConformanceRow> rows = {
        {"round: to three places", "", "SELECT ROUND(123.9994, 3), ROUND(123.9995, 3)", "", "123.999|124", "",
         "ROUND, example A: ROUND(123.9994, 3) = 123.9990, ROUND(123.9995, 3) = 124.0000"},
        {"round: negative length", "", "SELECT ROUND(123.4545, 2), ROUND(123.45, -2)", "", "123.45|100", "",
         "ROUND, example B: ROUND(123.4545, 2) = 123.4500, ROUND(123.45, -2) = 100.00"},
        {"round: truncation", "", "SELECT ROUND(150.75, 0), ROUND(150.75, 0, 1)", "", "151|150", "",
         "ROUND, example C: ROUND(150.75, 0) = 151.00, ROUND(150.75, 0, 1) = 150.00"},
        {"round: length -1", "", "SELECT ROUND(748.58, -1)", "", "750", "",
         "ROUND, table of examples: ROUND(748.58, -1) = 750.00"},
        {"round: length -2", "", "SELECT ROUND(748.58, -2)", "", "700", "",
         "ROUND, table of examples: ROUND(748.58, -2) = 700.00"},
        {"round: truncation of a negative value", "", "SELECT ROUND(-150.75, 0, 1), ROUND(-150.75, 1, 1)", "",
         "-150|-150.7", "", Round},
        {"substring: plain", "", "SELECT SUBSTRING('abcdef', 2, 3)", "", "'bcd", "",
         "SUBSTRING, example: SELECT x = SUBSTRING('abcdef', 2, 3) gives bcd"},
        {"substring: start 0", "", "SELECT SUBSTRING('abcdef', 0, 3)", "", "'ab", "",
         "SUBSTRING, remarks: a start below 1 begins at the first character; start + length - 1 characters"},
        {"substring: start below 0", "", "SELECT SUBSTRING('abcdef', -1, 3)", "", "'a", "",
         "SUBSTRING, remarks: start + length - 1 characters when start is below 1"},
        {"substring: start below 0, nothing left", "", "SELECT SUBSTRING('abcdef', -5, 3)", "", "'", "",
         "SUBSTRING, remarks: the larger of start + length - 1 and 0"},
        {"substring: start past the end", "", "SELECT SUBSTRING('abcdef', 10, 3)", "", "'", "",
         "SUBSTRING, remarks: a start greater than the length returns a zero-length expression"},
        {"substring: negative length", "", "SELECT SUBSTRING('abcdef', 2, -1)", "", "!", "",
         "SUBSTRING, arguments: a negative length generates an error"},
        {"left", "", "SELECT LEFT('abcdefg', 2)", "", "'ab", "",
         "learn.microsoft.com/sql/t-sql/functions/left-transact-sql, example: SELECT LEFT('abcdefg',2) gives "
         "ab"},
        {"left: longer than the text", "", "SELECT LEFT('abc', 10)", "", "'abc", "",
         "learn.microsoft.com/sql/t-sql/functions/left-transact-sql"},
        {"left: negative length", "", "SELECT LEFT('abcdefg', -2)", "", "!", "",
         "learn.microsoft.com/sql/t-sql/functions/left-transact-sql, arguments: a negative "
         "integer_expression errors"},
        {"right", "", "SELECT RIGHT('abcdefg', 3)", "", "'efg", "",
         "learn.microsoft.com/sql/t-sql/functions/right-transact-sql"},
        {"right: negative length", "", "SELECT RIGHT('abcdefg', -1)", "", "!", "",
         "learn.microsoft.com/sql/t-sql/functions/right-transact-sql, arguments: a negative "
         "integer_expression errors"},
        {"charindex: found", "", "SELECT CHARINDEX('is', 'This is a string')", "", "3", "",
         "CHARINDEX, example G: CHARINDEX('is', 'This is a string') gives 3"},
        {"charindex: with a start", "", "SELECT CHARINDEX('is', 'This is a string', 4)", "", "6", "",
         "CHARINDEX, example H: CHARINDEX('is', 'This is a string', 4) gives 6"},
        {"charindex: absent", "", "SELECT CHARINDEX('at', 'This is a string')", "", "0", "",
         "CHARINDEX, example I: CHARINDEX('at', 'This is a string') gives 0"},
        {"charindex: case ignored under a CI collation", "", "SELECT CHARINDEX('TEST', 'This is a Test')", "",
         "11", "",
         "CHARINDEX, example E: the search follows the input's collation; case-insensitive finds 'Test' at "
         "11"},
        {"charindex: null", "", "SELECT CHARINDEX(NULL, 'abc')", "", "NULL", "", Charindex},
        {"charindex: start past the end", "", "SELECT CHARINDEX('a', 'abc', 10)", "", "0", "", Charindex},
        {"isnumeric: a number", "", "SELECT ISNUMERIC('12.5'), ISNUMERIC('1e5'), ISNUMERIC(' 7 ')", "",
         "1|1|1", "", Isnumeric},
        {"isnumeric: not a number", "", "SELECT ISNUMERIC('abc'), ISNUMERIC('')", "", "0|0", "", Isnumeric},
        {"isnumeric: signs and currency", "", "SELECT ISNUMERIC('+'), ISNUMERIC('-'), ISNUMERIC('$')", "",
         "1|1|1", "",
         "ISNUMERIC, remarks: returns 1 for plus (+), minus (-) and valid currency symbols such as the "
         "dollar sign ($)"},
        {"isnumeric: money forms", "", "SELECT ISNUMERIC('$1,000.50'), ISNUMERIC('1,234')", "", "1|1", "",
         "ISNUMERIC, remarks: 1 when the input converts to a numeric type (money takes currency signs and "
         "separators)"},
        {"isnumeric: null", "", "SELECT ISNUMERIC(NULL)", "", "0", "", Isnumeric},
        {"cast: truncation to int, rounding to numeric", "",
         "SELECT CAST(10.6496 AS int), CAST(-10.6496 AS int), CAST(10.6496 AS numeric), CAST(-10.6496 AS "
         "numeric)",
         "", "10|-10|11|-11", "",
         "CAST and CONVERT, example: CAST(10.6496 AS INT) trunc1 10, trunc2 -10, round1 11, round2 -11"},
        {"cast: 99.9 and -2.5 to int", "", "SELECT CAST(99.9 AS int), CAST(-2.5 AS int), CONVERT(int, 2.99)",
         "", "99|-2|2", "", "CAST and CONVERT, truncating and rounding results: numeric to int truncates"},
        {"cast: smallint and bigint", "", "SELECT CAST(7.9 AS smallint), CAST(-7.9 AS bigint)", "", "7|-7",
         "", Cast},
        {"cast: text to int", "", "SELECT CAST('42' AS int) + 1", "", "43", "", Cast},
        {"cast: text that is no number to int", "", "SELECT CAST('abc' AS int)", "", "!", "",
         "CAST and CONVERT: conversion failed when converting the varchar value to data type int"},
        {"cast: decimal scale", "", "SELECT CAST(10.6496 AS decimal(6,2))", "", "10.65", "", Cast},
        {"cast: int to text joined", "", "SELECT 'N' + CAST(5 AS varchar(5))", "", "'N5", "", Cast},
        {"coalesce: first non-null", "", "SELECT COALESCE(NULL, NULL, 3, 4)", "", "3", "", Coalesce},
        {"coalesce: all null but one text", "", "SELECT COALESCE(NULL, 'b')", "", "'b", "", Coalesce},
        {"coalesce: int precedence over a text not reached", "", "SELECT COALESCE(NULL, 1, 'text')", "", "1",
         "",
         "COALESCE, return types: the data type of the expression with the highest precedence (int over "
         "varchar)"},
        {"coalesce: a text converted to int fails", "", "SELECT COALESCE(NULL, 'a', 1)", "", "!", "",
         "COALESCE, return types: the type with the highest precedence; 'a' cannot be converted to int"},
        {"isnull: replacement", "", "SELECT ISNULL(NULL, 50)", "", "50", "", Isnull},
        {"isnull: not null kept", "", "SELECT ISNULL(3, 50)", "", "3", "", Isnull},
        {"len: trailing blanks left out", "", "SELECT LEN('abc   '), LEN('  abc')", "", "3|5", "",
         "LEN, remarks: excludes trailing spaces"},
        {"len: null", "", "SELECT LEN(NULL)", "", "NULL", "", Len},
        {"datalength: trailing blanks counted", "", "SELECT DATALENGTH('abc   ')", "", "6", "",
         "learn.microsoft.com/sql/t-sql/functions/datalength-transact-sql"},
        {"replace", "", "SELECT REPLACE('abcdefghicde', 'cde', 'xxx')", "", "'abxxxfghixxx", "",
         "learn.microsoft.com/sql/t-sql/functions/replace-transact-sql, example: "
         "REPLACE('abcdefghicde','cde','xxx')"},
        {"replace: case ignored under a CI collation", "", "SELECT REPLACE('This is a Test', 'test', 'X')",
         "", "'This is a X", "",
         "learn.microsoft.com/sql/t-sql/functions/replace-transact-sql, remarks: the input's collation"},
        {"upper and lower", "", "SELECT UPPER('ñandú'), LOWER('ÁRBOL')", "", "'ÑANDÚ|'árbol", "",
         "learn.microsoft.com/sql/t-sql/functions/upper-transact-sql"},
        {"ltrim and rtrim", "", "SELECT '[' + LTRIM('  a  ') + ']', '[' + RTRIM('  a  ') + ']'", "",
         "'[a  ]|'[  a]", "", "learn.microsoft.com/sql/t-sql/functions/ltrim-transact-sql"},
        {"replicate and space", "", "SELECT REPLICATE('ab', 3), '[' + SPACE(2) + ']'", "", "'ababab|'[  ]",
         "", "learn.microsoft.com/sql/t-sql/functions/replicate-transact-sql"},
        {"stuff", "", "SELECT STUFF('abcdef', 2, 3, 'ijklmn')", "", "'aijklmnef", "",
         "learn.microsoft.com/sql/t-sql/functions/stuff-transact-sql, example: STUFF('abcdef', 2, 3, "
         "'ijklmn')"},
        {"reverse", "", "SELECT REVERSE('abc')", "", "'cba", "",
         "learn.microsoft.com/sql/t-sql/functions/reverse-transact-sql"},
        {"abs, ceiling, floor", "", "SELECT ABS(-1.5), CEILING(123.45), FLOOR(-123.45)", "", "1.5|124|-124",
         "", "learn.microsoft.com/sql/t-sql/functions/ceiling-transact-sql, example: CEILING(123.45) = 124"},
        {"integer division", "", "SELECT 7 / 2, 7 % 3, -7 / 2", "", "3|1|-3", "",
         "learn.microsoft.com/sql/t-sql/language-elements/divide-transact-sql: integer division truncates"},
        {"division by zero", "", "SELECT 1 / 0", "", "!", "",
         "learn.microsoft.com/sql/t-sql/language-elements/divide-transact-sql: divide by zero error (8134)"},
        {"nullif", "", "SELECT NULLIF(4, 4), NULLIF(5, 4)", "", "NULL|5", "",
         "learn.microsoft.com/sql/t-sql/language-elements/nullif-transact-sql"},
        {"char and ascii", "", "SELECT CHAR(65), ASCII('A')", "", "'A|65", "",
         "learn.microsoft.com/sql/t-sql/functions/char-transact-sql"},
        {"text plus null is null", "", "SELECT 'a' + NULL", "", "NULL", "",
         "learn.microsoft.com/sql/t-sql/language-elements/string-concatenation-transact-sql: "
         "CONCAT_NULL_YIELDS_NULL ON"},
        {"concatenation", "", "SELECT ('abc' + 'def'), 'abc' + '' + 'def'", "", "'abcdef|'abcdef", "",
         "learn.microsoft.com/sql/t-sql/language-elements/string-concatenation-transact-sql, example: 'abc' "
         "+ 'def'"},
        {"a number plus a quoted number adds", "", "SELECT 1 + '1', '2.5' + 1.5", "", "2|4", "",
         "learn.microsoft.com/sql/t-sql/data-types/data-type-precedence-transact-sql: varchar converts to "
         "the number's type"},
        {"a text that is no number plus a number fails", "", "SELECT 'a' + 1", "", "!", "",
         "learn.microsoft.com/sql/t-sql/data-types/data-type-precedence-transact-sql: an unsupported "
         "conversion is an error"},
        {"number column plus text column adds",
         "CREATE TABLE kv_c (n int, s varchar(5))\nINSERT INTO kv_c VALUES (3, '4')",
         "SELECT n + s FROM kv_c", "", "7", "postgres",
         "learn.microsoft.com/sql/t-sql/data-types/data-type-precedence-transact-sql: int is above varchar"},
        {"text columns joined",
         "CREATE TABLE kv_c (a varchar(5), b varchar(5))\nINSERT INTO kv_c VALUES ('x', 'y')",
         "SELECT a + b FROM kv_c", "", "'xy", "postgres",
         "learn.microsoft.com/sql/t-sql/language-elements/string-concatenation-transact-sql"},
        {"case searched", "", "SELECT CASE WHEN 1 = 2 THEN 'a' WHEN 2 = 2 THEN 'b' ELSE 'c' END", "", "'b",
         "", "learn.microsoft.com/sql/t-sql/language-elements/case-transact-sql"},
        {"case simple without else", "", "SELECT CASE 3 WHEN 1 THEN 'a' END", "", "NULL", "",
         "learn.microsoft.com/sql/t-sql/language-elements/case-transact-sql: no ELSE returns NULL"},
    };
    return rows;
}

} // namespace ConformanceRows
