/*
 * Table-driven Qt tests check that PostgresDialect::translate turns SQL Server text into
 * PostgreSQL text exactly. translate_data supplies pairs of input and expected output, and
 * translate runs each row through the translator and compares whole strings.
 * batchKindsAndSessionSwitches checks that translateBatch splits a script and tags transaction
 * control, and catalogNames checks how names are folded for catalog lookups. Because whole strings
 * are compared, any change in the translator's spacing, case or keyword choice fails a row.
 */
#include "PostgresDialect.h"

#include <QtTest>

// The SQL Server dialect rewritten for PostgreSQL: texts and names never touched by accident.
class TestPostgresDialect : public QObject
{
    Q_OBJECT

private slots:
    void translate_data()
    {
        // Column names must match the QFETCH names in translate, or the fetch fails at run time.
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("postgres");
        // TOP becomes a LIMIT at the end of its own statement, the dbo owner and the table hint
        // go, and ORDER BY gains NULLS FIRST so NULLs sort first, as SQL Server sorts them in
        // ascending order.
        QTest::newRow("top, hint, owner") << "SELECT TOP 10 * FROM dbo.MA_X with(nolock) ORDER BY A"
                                          << "SELECT * FROM MA_X ORDER BY A NULLS FIRST LIMIT 10";
        // The LIMIT lands before the subquery's closing parenthesis, so it limits the subquery and
        // not the outer select.
        QTest::newRow("top in a subquery") << "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U)"
                                           << "SELECT A FROM T WHERE B IN (SELECT B FROM U LIMIT 1)";
        // Bracketed identifiers fold to lower case inside double quotes, matching how PostgreSQL
        // stores unquoted names. Aliases, whether bracketed or single-quoted, keep their spelling,
        // so result headers stay as written.
        QTest::newRow("bracketed names fold, aliases keep their case")
            << "SELECT [Nombre] AS [Título], t.[Codigo] AS 'Código' FROM [MA_X] t"
            << "SELECT \"nombre\" AS \"Título\", t.\"codigo\" AS \"Código\" FROM \"ma_x\" t";
        // A blank is put between names that touch. Without it the two double-quoted names would
        // read as one identifier with an escaped quote, as "a""b" does.
        QTest::newRow("a name right after a quoted alias stays apart")
            << "SELECT Codigo AS 'Código'[Monto], [a][b] FROM MA_X"
            << "SELECT Codigo AS \"Código\" \"monto\", \"a\" \"b\" FROM MA_X";
        // The demo's texts compare without regard to case through a collation that refuses LIKE; a
        // class, which ILIKE does not know, makes a case-insensitive regular expression.
        QTest::newRow("like without case, under the database's collation")
            << "SELECT A FROM T WHERE N LIKE 'ab%' AND M NOT LIKE '[x]%'"
            << "SELECT A FROM T WHERE N COLLATE \"default\" ILIKE 'ab%' AND M COLLATE \"default\" !~* "
               "'^[x].*$'";
        // When a parameter stands on the left, the COLLATE clause goes after the pattern, ahead of
        // ESCAPE. The N prefix of the pattern is dropped.
        QTest::newRow("like of a joined text, a call, a parameter")
            << "SELECT A FROM T WHERE t.A + ' ' + B LIKE '%' + @p AND UPPER([N]) LIKE ? AND ? NOT LIKE N'ñ%' "
               "ESCAPE '!'"
            << "SELECT A FROM T WHERE t.A || ' ' || B COLLATE \"default\" ILIKE '%' || @p AND UPPER(\"n\") "
               "COLLATE \"default\" "
               "ILIKE ? AND ? NOT ILIKE 'ñ%' COLLATE \"default\" ESCAPE '!'";
        // LIKE is also found inside parentheses and in CASE WHEN, and the IF EXISTS around it is
        // kept as written.
        QTest::newRow("like inside a condition and a case")
            << "IF EXISTS (SELECT 1 FROM T WHERE (A LIKE 'x%')) SELECT CASE WHEN B LIKE 'y' THEN 1 END"
            << "IF EXISTS (SELECT 1 FROM T WHERE (A COLLATE \"default\" ILIKE 'x%')) SELECT CASE WHEN B "
               "COLLATE "
               "\"default\" ILIKE 'y' THEN 1 END";
        // The content of single-quoted text is never rewritten, even when it spells TOP, a
        // bracketed name, a hint, + or LIKE.
        QTest::newRow("texts untouched") << "SELECT 'TOP 5 [x] with(nolock) + LIKE' FROM T"
                                         << "SELECT 'TOP 5 [x] with(nolock) + LIKE' FROM T";
        // ISNULL maps to COALESCE. The + becomes || only because a text takes part.
        QTest::newRow("isnull and concatenation") << "SELECT ISNULL(A, '') + ' - ' + B FROM T"
                                                  << "SELECT COALESCE(A, '') || ' - ' || B FROM T";
        // Without a text operand, + stays numeric addition.
        QTest::newRow("numbers still add") << "SELECT A + 1 FROM T"
                                           << "SELECT A + 1 FROM T";
        // GETDATE() and CURRENT_TIMESTAMP both become LOCALTIMESTAMP, a timestamp without time
        // zone.
        QTest::newRow("getdate") << "SELECT GETDATE(), CURRENT_TIMESTAMP"
                                 << "SELECT LOCALTIMESTAMP, LOCALTIMESTAMP";
        // Style 103 maps to the pattern DD/MM/YYYY. The value is cast to timestamp before to_char,
        // and the outer cast keeps the declared varchar length.
        QTest::newRow("convert style 103 to text")
            << "SELECT CONVERT(varchar(10), F, 103) FROM T"
            << "SELECT CAST(to_char(CAST(F AS timestamp), 'DD/MM/YYYY') AS varchar(10)) FROM T";
        // Style 112 maps to YYYYMMDD. The input is cast to text first and the result to timestamp.
        QTest::newRow("convert text with style 112 to a date")
            << "SELECT A FROM T WHERE F >= CONVERT(DATETIME, '20240325', 112)"
            << "SELECT A FROM T WHERE F >= to_timestamp(CAST('20240325' AS text), 'YYYYMMDD')::timestamp";
        // DATEADD multiplies a one-day interval by the count, kept in parentheses so -1 stays one
        // factor. DATEDIFF by day subtracts the start date from the end date, both cast to date,
        // which gives whole calendar days.
        QTest::newRow("dateadd and datediff by day")
            << "SELECT DATEADD(day, -1, F), DATEDIFF(dd, F, GETDATE()) FROM T"
            << "SELECT (CAST(F AS timestamp) + (-1) * interval '1 day'), (CAST(CAST(LOCALTIMESTAMP AS "
               "timestamp) AS date) "
               "- CAST(CAST(F AS timestamp) AS date)) FROM T";
        // Substring searches refuse the demo's collation: they run under the database's own.
        QTest::newRow("len and charindex")
            << "SELECT LEN(A), CHARINDEX('x', A), CHARINDEX(B, A, 3) FROM T"
            << "SELECT length(rtrim(CAST(A AS text))), strpos(lower(CAST(A AS text) COLLATE \"default\"), "
               "lower('x')), "
               "(CASE WHEN strpos(lower(substr(CAST(A AS text) COLLATE \"default\", 3)), lower(B)) > 0 THEN "
               "strpos(lower(substr(CAST(A AS text) COLLATE \"default\", 3)), lower(B)) + 3 - 1 ELSE 0 END) "
               "FROM T";
        // An empty search text returns the input unchanged. Otherwise the search text has its
        // regex metacharacters escaped and the replacement's backslashes doubled, and
        // regexp_replace then runs with the flags g and i.
        QTest::newRow("replace and isnumeric")
            << "SELECT REPLACE(A, 'a', 'b') + 'x', ISNUMERIC(B) FROM T"
            // REPLACE finds without regard to letter case; ISNUMERIC takes the money forms.
            << R"(SELECT (CASE WHEN length(CAST('a' AS text)) = 0 THEN CAST(A AS text) ELSE regexp_replace(CAST(A AS text) )"
               R"(COLLATE "default", regexp_replace(CAST('a' AS text), '([][(){}.*+?^$|\\])', '\\\1', 'g'), replace(CAST('b' AS )"
               R"(text), '\', '\\'), 'gi') END) || 'x', (CASE WHEN btrim(CAST(B AS text) COLLATE "default") <> '' AND )"
               R"(CAST(B AS text) COLLATE "default" ~ '^\s*[+-]?\s*[$£€¥¢]?\s*[+-]?\s*[0-9,]*(\.[0-9]*)?((?<=[0-9]))"
               R"([eEdD][+-]?[0-9]+)?\s*$' THEN 1 ELSE 0 END) FROM T)";
        // Every binary type becomes bytea, with or without a length or max.
        QTest::newRow("binary types")
            << "CREATE TABLE T (A varbinary(16), B varbinary(max), C image, D binary(4), E varbinary)"
            << "CREATE TABLE T (A bytea, B bytea, C bytea, D bytea, E bytea)";
        // bytea has no length, so a length on the target becomes substring from 1 for that many
        // bytes, here 4.
        QTest::newRow("conversion to bytes") << "SELECT CAST(A AS varbinary), CONVERT(varbinary(4), B), "
                                                "CAST(C AS varbinary(max)), CAST(D AS image) FROM T"
                                             << "SELECT CAST(A AS bytea), substring(CAST(B AS bytea) from 1 "
                                                "for 4), CAST(C AS bytea), CAST(D AS bytea) FROM T";
        // In a values list, hex literals become decode(..., 'hex') with the digits in lower case
        // and an odd count padded with a leading zero, so 0xA gives '0a'. An empty 0x gives an
        // empty value, and the 0X prefix is also accepted. Next to & or +, hex literals become
        // decimal integers: 0x10 gives 16 and 0xff gives 255.
        QTest::newRow("binary literals, and as numbers")
            << "INSERT INTO T (A, B, C) VALUES (0x0102, 0xA, 0x); SELECT F & 0x10, 0xff + 1 FROM T WHERE A = "
               "0XABCD"
            << "INSERT INTO T (A, B, C) VALUES (decode('0102', 'hex'), decode('0a', 'hex'), decode('', "
               "'hex')); "
               "SELECT F & 16, 255 + 1 FROM T WHERE A = decode('abcd', 'hex')";
        // The join runs once in the derived table kv_new. It carries each target row's ctid as
        // kv_row and each new value as kv_1, kv_2 and so on, in SET order, and the outer WHERE
        // matches rows on ctid.
        QTest::newRow("update with from: the target found by its row's ctid")
            << "UPDATE t SET a = y.v FROM t x JOIN u y ON y.id = x.id WHERE x.b = 'q'"
            << "UPDATE t SET a = kv_new.kv_1 FROM (SELECT x.ctid AS kv_row, (y.v) AS kv_1 FROM t x JOIN u y "
               "ON y.id = x.id "
               "WHERE x.b = 'q') AS kv_new WHERE t.ctid = kv_new.kv_row";
        // A DELETE with a FROM list becomes a ctid IN subquery over that list, so the alias x
        // picks the rows of t.
        QTest::newRow("delete with from")
            << "DELETE t FROM t x WHERE x.a = 2"
            << "DELETE FROM t WHERE ctid IN (SELECT x.ctid FROM t x WHERE x.a = 2)";
        // The N prefix is dropped and the text itself is kept.
        QTest::newRow("n prefix") << "INSERT INTO T (A) VALUES (N'ñandú')"
                                  << "INSERT INTO T (A) VALUES ('ñandú')";
        // IDENTITY(1,1) becomes GENERATED BY DEFAULT AS IDENTITY, so explicit ids can still be
        // inserted. char columns get the collation es_ci_as, money becomes numeric(19,4) and bit
        // becomes smallint.
        QTest::newRow("definition types") << "CREATE TABLE T (ID int IDENTITY(1,1) PRIMARY KEY, M char(2), F "
                                             "datetime DEFAULT getdate(), P money, B bit)"
                                          << "CREATE TABLE T (ID int GENERATED BY DEFAULT AS IDENTITY "
                                             "PRIMARY KEY, M char(2) COLLATE es_ci_as, F timestamp DEFAULT "
                                             "LOCALTIMESTAMP, P numeric(19,4), B smallint)";
        // The owner goes and nvarchar becomes varchar with the same collation. The rest keeps its
        // case and spacing, including the double blank.
        QTest::newRow("added column with a default")
            << "ALTER TABLE dbo.MA_X ADD NUEVO nvarchar(20) Not Null  CONSTRAINT DF_MA_X_NUEVO DEFAULT ('')"
            << "ALTER TABLE MA_X ADD NUEVO varchar(20) COLLATE es_ci_as Not Null  CONSTRAINT DF_MA_X_NUEVO "
               "DEFAULT ('')";
    }
    void translate()
    {
        QFETCH(QString, sqlServer);
        QFETCH(QString, postgres);
        // On a mismatch, QCOMPARE prints both strings.
        QCOMPARE(PostgresDialect::translate(sqlServer), postgres);
    }

    void batchKindsAndSessionSwitches()
    {
        // The script mixes CR LF line ends, SET NOCOUNT ON, a GO line and the short TRAN forms.
        const auto batch = PostgresDialect::translateBatch(
            u"SET NOCOUNT ON\r\nBEGIN TRAN\r\nINSERT INTO T VALUES (1)\r\nGO\r\nCOMMIT TRAN"_qs);
        // Three entries remain: SET NOCOUNT ON and GO yield nothing, and BEGIN TRAN and COMMIT
        // TRAN become kinds instead of SQL.
        QCOMPARE(batch.size(), 3);
        QCOMPARE(batch[0].kind, SqlBatchStatement::Begin);
        QCOMPARE(batch[1].sql, u"INSERT INTO T VALUES (1)"_qs);
        QCOMPARE(batch[2].kind, SqlBatchStatement::Commit);
    }

    void catalogNames()
    {
        // The surrounding blanks and brackets are stripped before the name folds to lower case.
        QCOMPARE(PostgresDialect::catalogName(u" [MA_X] "_qs), u"ma_x"_qs);
        // The owner prefix is dropped as well.
        QCOMPARE(PostgresDialect::catalogName(u"dbo.TA_USUARIOS"_qs), u"ta_usuarios"_qs);
    }
};

QTEST_GUILESS_MAIN(TestPostgresDialect)
#include "tst_postgresdialect.moc"
