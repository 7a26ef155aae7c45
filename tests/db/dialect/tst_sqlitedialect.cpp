/*
 * Qt tests for the SQLite dialect and its tokenizer. The tokenizer tests rebuild the input from
 * the token texts to prove that nothing is lost, and check the token types given to quoted pieces.
 * The translate rows and the writes-with-FROM rows compare SqliteDialect::translate output
 * exactly, while translateBatch rows flatten each statement to its SQL or a one-letter tag for its
 * transaction kind. The refusal tests expect a ProviderFailure whose nativeError is 102 for writes
 * whose target cannot be bound, or 191 for nesting past SqlRefusal::MaxNesting.
 */
#include "ProviderFailure.h"
#include "SqlRefusal.h"
#include "SqlTokenizer.h"
#include "SqliteDialect.h"

#include <QTest>

// Each _data slot feeds the slot of the same name, one row per run.
class TestSqliteDialect : public QObject
{
    Q_OBJECT

private slots:
    void tokenizerKeepsEveryByte_data();
    void tokenizerKeepsEveryByte();
    void tokenizerRecognisesQuotedPieces();
    void translate_data();
    void translate();
    void translateBatch_data();
    void translateBatch();
    void writesWithFromBindTheirTarget_data();
    void writesWithFromBindTheirTarget();
    void writesWithFromThatCannotBindAreRefused_data();
    void writesWithFromThatCannotBindAreRefused();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void nestingBelowTheBoundTranslates();
};

// Every input, including unclosed text, unclosed comments and unbalanced parentheses, must pass
// through the tokenizer without an error.
void TestSqliteDialect::tokenizerKeepsEveryByte_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("plain") << u"SELECT a,b FROM t WHERE x>=1.5e3 AND y<>'z'"_qs;
    QTest::newRow("comments") << u"select 1 -- to the end\r\n/* block */ select 2"_qs;
    QTest::newRow("unclosed text") << u"select 'abc"_qs;
    QTest::newRow("unclosed comment") << u"select 1 /* open"_qs;
    QTest::newRow("unbalanced parentheses") << u"select ((1) from t)) x ("_qs;
    // Includes an escaped bracket (]] inside [t]]x]) and characters outside ASCII or unusual in
    // SQL.
    QTest::newRow("odd characters") << u"select ñandú, @v, #tmp, $x, `q` from [t]]x] where ¿ = ?"_qs;
}

void TestSqliteDialect::tokenizerKeepsEveryByte()
{
    QFETCH(QString, sql);
    QString joined;
    // Concatenating the token texts in order must give back the input exactly, so every character
    // belongs to exactly one token.
    for (const SqlToken &token : SqlTokenizer::tokenize(sql))
        joined += token.text;
    QCOMPARE(joined, sql);
    // Nothing to translate: the translator gives the text back unchanged too.
    if (!sql.contains(u'['))
        QCOMPARE(SqliteDialect::translate(sql), sql);
}

void TestSqliteDialect::tokenizerRecognisesQuotedPieces()
{
    // N'it''s' is one Text token, prefix and doubled quote included. [a]]b] is one BracketName and
    // "c""d" one QuotedName. The line comment runs to the end of the input without a newline.
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(u"N'it''s' [a]]b] \"c\"\"d\" -- x"_qs);
    QList<SqlToken::Type> types;
    for (const SqlToken &t : tokens)
        types.append(t.type);
    // Four pieces separated by three whitespace tokens, seven tokens in all.
    QCOMPARE(types, (QList<SqlToken::Type>{SqlToken::Text, SqlToken::Whitespace, SqlToken::BracketName,
                                           SqlToken::Whitespace, SqlToken::QuotedName, SqlToken::Whitespace,
                                           SqlToken::Comment}));
    // A token's text keeps the raw spelling, prefix and escapes included, rather than the
    // unescaped value.
    QCOMPARE(tokens[0].text, u"N'it''s'"_qs);
    QCOMPARE(tokens[2].text, u"[a]]b]"_qs);
}

void TestSqliteDialect::translate_data()
{
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");
    // A quoted text compared with anything but a plain column compares ignoring case, as the
    // server does; against a column the column's own collation (and index) decides.
    QTest::newRow("compared texts")
        << u"SELECT 1 FROM T WHERE UPPER(a) = 'X' AND 'y' <> LTRIM(b) AND c = 'z' AND t.d >= 'w' AND e IN ('v')"_qs
        << u"SELECT 1 FROM T WHERE UPPER(a) = 'X' COLLATE NOCASE AND 'y' COLLATE NOCASE <> LTRIM(b) AND c = 'z' AND t.d >= 'w' AND e IN ('v')"_qs;
    // The collation goes right after the literal and before the concatenation, so it binds to the
    // quoted text alone.
    QTest::newRow("compared text joined to another")
        << u"SELECT 1 FROM T WHERE RTRIM(a) = 'x' + b"_qs
        << u"SELECT 1 FROM T WHERE RTRIM(a) = 'x' COLLATE NOCASE || b"_qs;

    // Row limits
    QTest::newRow("top") << u"SELECT TOP 1  * FROM MA_X with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='12'"_qs
                         << u"SELECT * FROM MA_X  WHERE LTRIM(RTRIM(Codigo)) ='12' COLLATE NOCASE LIMIT 1"_qs;
    // The LIMIT goes after ORDER BY at the end of the statement. The hint is removed together with
    // one of the two runs of blanks around it.
    QTest::newRow("top after order by")
        << u"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION"_qs
        << u"SELECT DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000"_qs;
    // The trailing blank survives after LIMIT 1, so the limit is inserted before any trailing
    // whitespace.
    QTest::newRow("top keeps trailing blank")
        << u"select  top 1 * from AUX_ERR  with(nolock) "_qs << u"select  * from AUX_ERR LIMIT 1 "_qs;
    // Both TOP (5) in parentheses and TOP after DISTINCT are recognised.
    QTest::newRow("top in parentheses, distinct") << u"select distinct top (5) a from t order by a"_qs
                                                  << u"select distinct a from t order by a LIMIT 5"_qs;
    // Each subquery gets its own LIMIT after its own ORDER BY and before its closing parenthesis.
    // The outer ORDER BY is untouched.
    QTest::newRow("top in subquery with its own order by")
        << u"SELECT * FROM (SELECT TOP 3 A FROM T ORDER BY A DESC) X WHERE B IN (SELECT TOP (2) B FROM U ORDER BY C) ORDER BY A"_qs
        << u"SELECT * FROM (SELECT A FROM T ORDER BY A DESC LIMIT 3) X WHERE B IN (SELECT B FROM U ORDER BY C LIMIT 2) ORDER BY A"_qs;
    // TOP 100 PERCENT is dropped with no LIMIT. Len becomes len while LTrim and RTrim keep their
    // spelling, [relative] becomes a quoted name with its case kept, and the dbo owner goes.
    QTest::newRow("family tree statement")
        << u"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"_qs
        << u"SELECT     IdFamilia, Descripcion, (SELECT     idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (len(LTrim(RTrim(a.IdFamilia))) < len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC LIMIT 1) AS \"relative\" FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"_qs;
    // WITH TIES has no LIMIT form, so the whole statement passes unchanged.
    QTest::newRow("top with ties is left for SQLite to refuse")
        << u"SELECT TOP 10 WITH TIES A FROM T ORDER BY A"_qs
        << u"SELECT TOP 10 WITH TIES A FROM T ORDER BY A"_qs;

    // What is quoted is never rewritten
    QTest::newRow("quoted text and comment untouched")
        << u"select a from t where b = 'select top 5 * from dbo.x with(nolock)' -- top 5 with(nolock)"_qs
        << u"select a from t where b = 'select top 5 * from dbo.x with(nolock)' -- top 5 with(nolock)"_qs;
    // The content of a double-quoted name and of a block comment is kept, and a bracketed name is
    // only requoted.
    QTest::newRow("names untouched")
        << u"select \"top 5\", [with(nolock)] from t /* dbo.x with(nolock) */"_qs
        << u"select \"top 5\", \"with(nolock)\" from t /* dbo.x with(nolock) */"_qs;
    // Requoting doubles any " inside the name and turns ]] back into ]. The bracketed [dbo] owner
    // goes, and unlike the PostgreSQL dialect the case is kept.
    QTest::newRow("bracketed names")
        << u"select [Mi \"col\"], [a]]b], t.[Fecha Alta] from [dbo].[MA_CUENTAS] t"_qs
        << u"select \"Mi \"\"col\"\"\", \"a]b\", t.\"Fecha Alta\" from \"MA_CUENTAS\" t"_qs;
    // Only an N directly before a quote is a prefix; 'N''x' is a text whose content starts with N.
    QTest::newRow("unicode text prefix") << u"select * from t where a = N'ñu' and b = 'N''x'"_qs
                                         << u"select * from t where a = 'ñu' and b = 'N''x'"_qs;
    // When a prefix is removed between two texts, a blank goes in, so they stay two adjacent
    // literals rather than one text with a doubled quote.
    QTest::newRow("unicode text right after a text")
        << u"select 'a'N'b', 'c' + N'd'"_qs << u"select 'a' 'b', 'c' || 'd'"_qs;
    // Touching names are separated the same way, so they do not merge into one name with an
    // escaped quote.
    QTest::newRow("name right after a name")
        << u"select [a][b], [c]\"d\" from t"_qs << u"select \"a\" \"b\", \"c\" \"d\" from t"_qs;

    // Table hints and owners
    QTest::newRow("hint before join")
        << u"SELECT A FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave"_qs
        << u"SELECT A FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave"_qs;
    // Hint matching ignores case and any blanks around the parentheses and inside them.
    QTest::newRow("hint in odd spacing and case")
        << u"select * from t   WITH   (  NoLock  )  where a = 1"_qs << u"select * from t  where a = 1"_qs;
    // A list of several hints goes as a whole, including an index hint with its own parentheses.
    QTest::newRow("hint lists")
        << u"select * from t with (nolock, index(ix_t_a)) join u WITH(UPDLOCK,ROWLOCK) on t.a = u.a"_qs
        << u"select * from t join u on t.a = u.a"_qs;
    // Removing a hint glued to the next word leaves one blank, so "t where" stays two words.
    QTest::newRow("hint glued to next word")
        << u"select * from t with(nolock)where a=1"_qs << u"select * from t where a=1"_qs;
    // A parenthesised NOLOCK right after a table or an alias is a hint even without WITH. Inside a
    // function call such as count(nolock), it is left alone.
    QTest::newRow("hint without with")
        << u"select * from db.t x (nolock), u (NOLOCK) where a = count(nolock)"_qs
        << u"select * from db.t x, u where a = count(nolock)"_qs;
    // WITH followed by a name and AS starts a common table expression, which is not a hint.
    QTest::newRow("common table expression is no hint") << u"WITH x AS (SELECT a FROM t) SELECT a FROM x"_qs
                                                        << u"WITH x AS (SELECT a FROM t) SELECT a FROM x"_qs;

    // Functions
    QTest::newRow("renamed functions")
        << u"select isnull(a, 0), LEN(b), substring(c, 1, 2), ltrim(rtrim(d)), charindex('x', e, 2), getdate(), CURRENT_TIMESTAMP from t"_qs
        << u"select ifnull(a, 0), len(b), kv_substring(c, 1, 2), ltrim(rtrim(d)), charindex('x', e, 2), getdate(), getdate() from t"_qs;
    // left and right become kv_left and kv_right only as calls with arguments. The LEFT of LEFT
    // JOIN is untouched.
    QTest::newRow("left and right")
        << u"select left(a, 2), right(b,3) from t left join u on t.id = u.id"_qs
        << u"select kv_left(a, 2), kv_right(b,3) from t left join u on t.id = u.id"_qs;
    // The date-part word becomes a quoted text argument, written as given: d and dd stay
    // abbreviations, and DAY is lower-cased.
    QTest::newRow("date parts")
        << u"select dateadd(d, -1, getdate()), DATEDIFF(DAY, a, b), datediff(dd,a,b), datepart(weekday, a) from t"_qs
        << u"select dateadd('d', -1, getdate()), datediff('day', a, b), datediff('dd',a,b), datepart('weekday', a) from t"_qs;
    // CONVERT with a style becomes kv_convert_text with the value and the style. A declared length
    // becomes substr from 1 for that length, so varchar(8) with style 108 gives substr(..., 1, 8).
    // NVARCHAR without a length gets no substr.
    QTest::newRow("convert styles")
        << u"select CONVERT(NVARCHAR,FECHASOLICITUD,103), convert(varchar(8), d, 108), convert(char(8), d, 112), convert(varchar(19), d, 120) from t"_qs
        << u"select kv_convert_text(FECHASOLICITUD, 103), substr(kv_convert_text(d, 108), 1, 8), substr(kv_convert_text(d, 112), 1, 8), substr(kv_convert_text(d, 120), 1, 19) from t"_qs;
    // datetime and smalldatetime go to kv_convert_datetime, and a missing style becomes 0. A date
    // target keeps the first 10 characters, the length of YYYY-MM-DD.
    QTest::newRow("convert to dates")
        << u"select convert(datetime, '25/03/2024', 103), convert(smalldatetime, a), convert(date, b, 112)"_qs
        << u"select kv_convert_datetime('25/03/2024', 103), kv_convert_datetime(a, 0), substr(kv_convert_datetime(b, 112), 1, 10)"_qs;
    // int becomes kv_int and money becomes kv_real, while decimal(12,2) becomes kv_real rounded to
    // scale 2. bit becomes a comparison with 0, so any nonzero value gives 1. varchar with or
    // without max becomes CAST AS TEXT with no substr.
    QTest::newRow("plain conversions")
        << u"select convert(int, a), convert(varchar, b), convert(varchar(max), c), convert(money, d), convert(decimal(12,2), e), convert(bit, f)"_qs
        << u"select kv_int(a), CAST(b AS TEXT), CAST(c AS TEXT), kv_real(d), round(kv_real(e), 2), (CAST(f AS INTEGER) <> 0)"_qs;
    // CAST follows the CONVERT mapping: varchar(5) cuts to 5 characters, bigint goes to kv_int and
    // float to kv_real.
    QTest::newRow("cast")
        << u"select cast(a as datetime), CAST(b AS varchar(5)), cast(c as bigint), cast(d + 1 as float)"_qs
        << u"select kv_convert_datetime(a, 0), substr(CAST(b AS TEXT), 1, 5), kv_int(c), kv_real(d + 1)"_qs;
    // Binary types become BLOB, and a length becomes substr over the first bytes.
    QTest::newRow("cast to bytes")
        << u"select cast(a as varbinary), convert(varbinary(4), b), cast(c as varbinary(max)), cast(d as image)"_qs
        << u"select CAST(a AS BLOB), substr(CAST(b AS BLOB), 1, 4), CAST(c AS BLOB), CAST(d AS BLOB)"_qs;
    // The binary literal becomes X'..' and the text right after it gets a blank before it. 0X with
    // no digits is an empty literal, X'', followed by the text 'Brien'.
    QTest::newRow("a text right after a binary literal stays a text of its own")
        << u"select 0x01'a', 0X'Brien'"_qs << u"select X'01' 'a', X'' 'Brien'"_qs;
    // In the values list, hex literals become X'' blobs with lower-case digits and an odd count
    // padded, so 0xA gives X'0a'. Next to & or + they stay as written, since SQLite reads 0x
    // integers itself.
    QTest::newRow("binary literals")
        << u"insert into t (a, b, c) values (0x0102, 0xA, 0x); select f & 0x10, 0xff + 1 from t"_qs
        << u"insert into t (a, b, c) values (X'0102', X'0a', X''); select f & 0x10, 0xff + 1 from t"_qs;

    // Joining texts
    QTest::newRow("join with literal") << u"select nombre + ' ' + apellido AS n, a + b, a + 1 from t"_qs
                                       << u"select nombre || ' ' || apellido AS n, a + b, a + 1 from t"_qs;
    // A CONVERT to varchar counts as a text operand, and so does ISNULL with a text default, so
    // the + between them becomes ||.
    QTest::newRow("join with converted value")
        << u"select 'Nro ' + convert(varchar, id) x, isnull(a,'') + isnull(b,'') from t"_qs
        << u"select 'Nro ' || CAST(id AS TEXT) x, ifnull(a,'') || ifnull(b,'') from t"_qs;
    // || binds tighter than * and + in SQLite, so a left part that holds arithmetic goes into
    // parentheses: 2 * a + 'x' gives (2 * a) || 'x' and not 2 * a || 'x'.
    QTest::newRow("join keeps arithmetic together")
        << u"select 2 * a + 'x', 'n: ' + a - 1 + 'z' from t"_qs
        << u"select (2 * a) || 'x', ('n: ' || a - 1) || 'z' from t"_qs;
    // Joins are found in SET values, after CASE ... END and in WHERE operands.
    QTest::newRow("join in update and case")
        << u"update t set a = b + '!', c = case when d = 1 then 'x' else 'y' end + e where f = 'g' + h"_qs
        << u"update t set a = b || '!', c = case when d = 1 then 'x' else 'y' end || e where f = 'g' || h"_qs;
    // A parenthesised group that holds a text counts as a text operand. (1 + 2) holds none, so its
    // + stays.
    QTest::newRow("join inside parentheses")
        << u"select ('a' + b) + c, (1 + 2) + c from t"_qs << u"select ('a' || b) || c, (1 + 2) + c from t"_qs;
}

void TestSqliteDialect::translate()
{
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    QCOMPARE(SqliteDialect::translate(sqlServer), sqlite);
}

void TestSqliteDialect::translateBatch_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements"); // "B", "C", "R" for the transaction kinds

    // SET NOCOUNT ON vanishes. GO lines end a statement in any case and with blanks around them,
    // but a semicolon or GO inside a text does not split.
    QTest::newRow("nocount, go lines")
        << u"SET NOCOUNT ON\r\nINSERT INTO T (A) VALUES ('x;y')\r\nGO\r\nUPDATE T SET A = 'GO' WHERE B = 1\r\n  go  \r\n"_qs
        << QStringList{u"INSERT INTO T (A) VALUES ('x;y')"_qs, u"UPDATE T SET A = 'GO' WHERE B = 1"_qs};
    // Empty statements between semicolons are dropped, and no semicolon stays in the SQL.
    QTest::newRow("semicolons") << u"select 1; select 2;;"_qs << QStringList{u"select 1"_qs, u"select 2"_qs};
    // Without separators, a new statement starts at a leading keyword such as INSERT, SELECT or
    // DELETE.
    QTest::newRow("keywords on one line")
        << u"SET NOCOUNT ON INSERT INTO T VALUES (1) SELECT 1 DELETE FROM T"_qs
        << QStringList{u"INSERT INTO T VALUES (1)"_qs, u"SELECT 1"_qs, u"DELETE FROM T"_qs};
    // BEGIN, COMMIT and ROLLBACK become kinds with no SQL, in any case, with TRANSACTION, TRAN or
    // TRANS, with a transaction name, or as a bare COMMIT.
    QTest::newRow("transactions")
        << u"BEGIN TRANSACTION\nUPDATE T SET A = 1\nCOMMIT TRANSACTION\nbegin tran\ndelete from t\nrollback tran\nBEGIN TRANS x\nCOMMIT"_qs
        << QStringList{
               u"B"_qs, u"UPDATE T SET A = 1"_qs, u"C"_qs, u"B"_qs, u"delete from t"_qs, u"R"_qs, u"B"_qs,
               u"C"_qs};
    // A SELECT after INSERT INTO or UNION ALL, or inside parentheses, continues the same
    // statement.
    QTest::newRow("insert select, union, subqueries")
        << u"insert into t (a) select a from u union all select b from v\ndelete from t where a in (select a from u)\nselect top 1 a from t order by a"_qs
        << QStringList{u"insert into t (a) select a from u union all select b from v"_qs,
                       u"delete from t where a in (select a from u)"_qs,
                       u"select a from t order by a LIMIT 1"_qs};
    // A SELECT after a complete VALUES list starts a new statement.
    QTest::newRow("values then select") << u"INSERT INTO T VALUES (1)\nSELECT 1"_qs
                                        << QStringList{u"INSERT INTO T VALUES (1)"_qs, u"SELECT 1"_qs};
    // Keywords inside DDL do not split it, such as ON DELETE, ON UPDATE SET NULL, the SELECT after
    // AS in a view, and DROP after ALTER TABLE.
    QTest::newRow("ddl")
        << u"CREATE TABLE x (id int REFERENCES y(id) ON DELETE CASCADE ON UPDATE SET NULL)\ncreate view v as select a from t\nalter table t drop column c\ndrop table u"_qs
        << QStringList{u"CREATE TABLE x (id int REFERENCES y(id) ON DELETE CASCADE ON UPDATE SET NULL)"_qs,
                       u"create view v as select a from t"_qs, u"alter table t drop column c"_qs,
                       u"drop table u"_qs};
    // IF EXISTS after DROP and IF NOT EXISTS after CREATE belong to the statement. A following IF
    // starts a guard, whose condition joins the body's WHERE.
    QTest::newRow("if exists of the statement itself")
        << u"DROP TABLE IF EXISTS x\nCREATE TABLE IF NOT EXISTS x (a int)\ndrop view if exists v IF 1=1 DELETE FROM T"_qs
        << QStringList{u"DROP TABLE IF EXISTS x"_qs, u"CREATE TABLE IF NOT EXISTS x (a int)"_qs,
                       u"drop view if exists v"_qs, u"DELETE FROM T WHERE (1=1)"_qs};
    // The END of a CASE is not a statement boundary.
    QTest::newRow("case end is no boundary")
        << u"select case when a = 1 then 2 else 3 end from t select 2"_qs
        << QStringList{u"select case when a = 1 then 2 else 3 end from t"_qs, u"select 2"_qs};
    // A keyword after a dot is a column name, not the start of a statement.
    QTest::newRow("update set, column named like a keyword")
        << u"UPDATE T SET A = 1, B = 2 WHERE C = 3\nselect t.update from t"_qs
        << QStringList{u"UPDATE T SET A = 1, B = 2 WHERE C = 3"_qs, u"select t.update from t"_qs};
    // A guard folds into its one-statement body. INSERT ... VALUES becomes INSERT ... SELECT the
    // values WHERE the condition. UPDATE and DELETE get the condition ANDed to their WHERE or as a
    // new WHERE. INSERT ... SELECT is wrapped in the derived table kv_if so the condition can
    // follow the inner ORDER BY. Both sides are parenthesised, and hints and TOP in the condition
    // are translated as usual.
    QTest::newRow("if guards one statement")
        << u"IF NOT EXISTS (SELECT * FROM T with(nolock) WHERE A=1) INSERT INTO T (A) VALUES (1)\n"
           "if exists(select top 1 * from u) update t set a = 'x' + b where c = 1\n"
           "IF (SELECT COUNT(*) FROM T) = 0 DELETE FROM U\n"
           "IF 1=1 INSERT INTO T SELECT A FROM U ORDER BY A;"_qs
        << QStringList{u"INSERT INTO T (A) SELECT 1 WHERE (NOT EXISTS (SELECT * FROM T WHERE A=1))"_qs,
                       u"update t set a = 'x' || b WHERE (c = 1) AND (exists(select * from u LIMIT 1))"_qs,
                       u"DELETE FROM U WHERE ((SELECT COUNT(*) FROM T) = 0)"_qs,
                       u"INSERT INTO T SELECT * FROM (SELECT A FROM U ORDER BY A) AS kv_if WHERE (1=1)"_qs};
    // Other IF forms stay one statement (which SQLite refuses) instead of running their body
    // unconditionally.
    QTest::newRow("if with a block or else")
        << u"IF 1=1 BEGIN INSERT INTO T VALUES(1) INSERT INTO T VALUES(2) END ELSE DELETE FROM T\n"
           "IF 1=1 INSERT INTO T VALUES (1), (2)\nSELECT 1"_qs
        << QStringList{
               u"IF 1=1 BEGIN INSERT INTO T VALUES(1) INSERT INTO T VALUES(2) END ELSE DELETE FROM T"_qs,
               u"IF 1=1 INSERT INTO T VALUES (1), (2)"_qs, u"SELECT 1"_qs};
    // A "--" comment where the guard or the WHERE is joined on must not swallow them: the
    // statement would run on every row.
    QTest::newRow("if with line comments")
        << u"IF EXISTS (SELECT 1 FROM T WHERE a = 'x') DELETE FROM T -- old rows\nWHERE d < 5\n"
           "IF EXISTS (SELECT 1 FROM T) -- when present\nUPDATE T SET b = 1\n"
           "IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T (a) VALUES (1 -- one\n)\n"
           "IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T (a) SELECT a FROM U -- from U\n"_qs
        << QStringList{
               u"DELETE FROM T WHERE (d < 5) AND (EXISTS (SELECT 1 FROM T WHERE a = 'x'))"_qs,
               u"UPDATE T SET b = 1 WHERE (EXISTS (SELECT 1 FROM T))"_qs,
               u"INSERT INTO T (a) SELECT 1 WHERE (NOT EXISTS (SELECT 1 FROM T))"_qs,
               u"INSERT INTO T (a) SELECT * FROM (SELECT a FROM U) AS kv_if WHERE (NOT EXISTS (SELECT 1 FROM T))"_qs};
    // A GO inside a line comment does not split, and the comment stays with the statement it ends.
    QTest::newRow("comment holding go")
        << u"select 3 -- GO\nselect 4"_qs << QStringList{u"select 3 -- GO"_qs, u"select 4"_qs};
    // Session switches such as SET DATEFORMAT, comments and GO on their own produce no statements.
    QTest::newRow("only switches and comments") << u"SET DATEFORMAT dmy\n-- nothing\nGO"_qs << QStringList{};
}

void TestSqliteDialect::translateBatch()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QStringList got;
    // Begin, Commit and Rollback are recorded by kind alone, while Sql statements contribute their
    // text.
    for (const SqliteDialect::Statement &s : SqliteDialect::translateBatch(script)) {
        switch (s.kind) {
        case SqliteDialect::Statement::Begin:
            got << u"B"_qs;
            break;
        case SqliteDialect::Statement::Commit:
            got << u"C"_qs;
            break;
        case SqliteDialect::Statement::Rollback:
            got << u"R"_qs;
            break;
        case SqliteDialect::Statement::Sql:
            got << s.sql;
            break;
        }
    }
    QCOMPARE(got, statements);
}

// The target of UPDATE/DELETE ... FROM is found in the FROM list as SQL Server finds it; the new
// values are read in one pass before any row changes.
void TestSqliteDialect::writesWithFromBindTheirTarget_data()
{
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");
    // The target t appears in the FROM list under the alias x, so the alias's rowid identifies the
    // rows. The new values are read once in kv_new and then matched on rowid.
    QTest::newRow("target named again with an alias")
        << u"UPDATE t SET a = y.v FROM t x INNER JOIN u y ON y.id = x.id WHERE x.b = 2"_qs
        << u"UPDATE t SET a = kv_new.kv_1 FROM (SELECT x.rowid AS kv_row, (y.v) AS kv_1 FROM t x INNER JOIN "
           u"u y ON y.id = "
           "x.id WHERE x.b = 2) AS kv_new WHERE t.rowid = kv_new.kv_row"_qs;
    // Naming the alias in UPDATE still writes the real table, with dbo dropped. Qualified SET
    // columns lose their qualifier, and each value gets its own kv_n column in order.
    QTest::newRow("target as the alias, qualified set")
        << u"UPDATE x SET x.a = x.a + 1, b = 'z' + y.w FROM dbo.t AS x JOIN u y ON y.id = x.id"_qs
        << u"UPDATE t SET a = kv_new.kv_1, b = kv_new.kv_2 FROM (SELECT x.rowid AS kv_row, (x.a + 1) AS "
           u"kv_1, ('z' || y.w) "
           "AS kv_2 FROM t AS x JOIN u y ON y.id = x.id) AS kv_new WHERE t.rowid = kv_new.kv_row"_qs;
    // When the target is missing from FROM, it is appended to the list after a comma, and the
    // correlated condition becomes a join.
    QTest::newRow("target absent from the from list joins it")
        << u"UPDATE t SET a = u.v FROM u WHERE u.id = t.id"_qs
        << u"UPDATE t SET a = kv_new.kv_1 FROM (SELECT t.rowid AS kv_row, (u.v) AS kv_1 FROM u, t WHERE u.id "
           u"= t.id) AS "
           "kv_new WHERE t.rowid = kv_new.kv_row"_qs;
    // With two references to t, the one without an alias binds as the target.
    QTest::newRow("self join: the reference without alias is the target")
        << u"UPDATE t SET a = p.a FROM t JOIN t p ON p.id = t.parent"_qs
        << u"UPDATE t SET a = kv_new.kv_1 FROM (SELECT t.rowid AS kv_row, (p.a) AS kv_1 FROM t JOIN t p ON "
           u"p.id = "
           "t.parent) AS kv_new WHERE t.rowid = kv_new.kv_row"_qs;
    // DELETE target FROM becomes a rowid IN subquery over the FROM list.
    QTest::newRow("delete through an alias")
        << u"DELETE t FROM t x WHERE x.a = 2"_qs
        << u"DELETE FROM t WHERE rowid IN (SELECT x.rowid FROM t x WHERE x.a = 2)"_qs;
    // The trailing semicolon is dropped, and the hint inside the subquery is removed.
    QTest::newRow("delete from, join")
        << u"DELETE FROM t FROM t with(nolock) INNER JOIN u ON u.id = t.id WHERE u.v = 'x';"_qs
        << u"DELETE FROM t WHERE rowid IN (SELECT t.rowid FROM t INNER JOIN u ON u.id = t.id WHERE u.v = 'x')"_qs;
    // A DELETE without FROM gains the FROM keyword.
    QTest::newRow("delete without from") << u"DELETE t WHERE a = 1"_qs << u"DELETE FROM t WHERE a = 1"_qs;
    // Found by the fuzzer: what stood between the target and the FROM was dropped.
    QTest::newRow("anything between target and from is left to the engine")
        << u"DELETE t 'x' FROM t x WHERE x.a = 'y'"_qs << u"DELETE t 'x' FROM t x WHERE x.a = 'y'"_qs;
    // Without FROM, the qualifier is still stripped from the SET column, while the WHERE keeps
    // t.b.
    QTest::newRow("qualified set without from")
        << u"UPDATE t SET t.a = 1 WHERE t.b = 2"_qs << u"UPDATE t SET a = 1 WHERE t.b = 2"_qs;
    // The comment is dropped with the clause it sat in. Kept on the rewritten single line, it
    // would comment out the subquery and the rowid match after it.
    QTest::newRow("a line comment swallows nothing")
        << u"UPDATE t SET a = 1 -- one\nFROM t x WHERE x.b = 2"_qs
        << u"UPDATE t SET a = kv_new.kv_1 FROM (SELECT x.rowid AS kv_row, (1) AS kv_1 FROM t x WHERE x.b = "
           u"2) AS kv_new "
           "WHERE t.rowid = kv_new.kv_row"_qs;
    // Subqueries with their own FROM do not make this an UPDATE ... FROM.
    QTest::newRow("plain writes untouched")
        << u"UPDATE t SET a = (SELECT b FROM u) WHERE c IN (SELECT d FROM v)"_qs
        << u"UPDATE t SET a = (SELECT b FROM u) WHERE c IN (SELECT d FROM v)"_qs;
}

void TestSqliteDialect::writesWithFromBindTheirTarget()
{
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    QCOMPARE(SqliteDialect::translate(sqlServer), sqlite);
}

void TestSqliteDialect::writesWithFromThatCannotBindAreRefused_data()
{
    QTest::addColumn<QString>("sqlServer");
    // Both references to t carry aliases and none is bare, so there is no single target.
    QTest::newRow("ambiguous target") << u"UPDATE t SET a = 1 FROM t x JOIN t y ON x.id = y.id"_qs;
    // A derived table has no rowid to bind rows by.
    QTest::newRow("derived table") << u"UPDATE d SET a = 1 FROM (SELECT * FROM t) d"_qs;
    QTest::newRow("apply") << u"DELETE t FROM t CROSS APPLY (SELECT 1 AS k) z"_qs;
    // Assigning to a variable has no column value to carry through kv_new.
    QTest::newRow("variable in set") << u"UPDATE t SET @v = a FROM t x"_qs;
    // A compound operator such as += gives no plain value to move into kv_new.
    QTest::newRow("compound assignment") << u"UPDATE t SET a += 1 FROM t x"_qs;
}

void TestSqliteDialect::writesWithFromThatCannotBindAreRefused()
{
    QFETCH(QString, sqlServer);
    // translate must throw; reaching QFAIL means it returned.
    try {
        SqliteDialect::translate(sqlServer);
        QFAIL("translated");
    } catch (const ProviderFailure &f) {
        // The refusal carries native error 102.
        QCOMPARE(f.error().nativeError, 102);
    }
}

// Deep statements fail with SQL Server's "nested too deeply" (191), never with a crash.
void TestSqliteDialect::deepNestingIsRefused_data()
{
    QTest::addColumn<QString>("sqlServer");
    // Each row nests far past SqlRefusal::MaxNesting by a different construct: parentheses,
    // function calls, CASE, unclosed parentheses, and an IF guard.
    QTest::newRow("10,000 parentheses") << u"SELECT "_qs + QString(10000, u'(') + u'1' + QString(10000, u')');
    QTest::newRow("isnull") << u"SELECT "_qs + u"ISNULL("_qs.repeated(5000) + u"a"_qs +
                                   u", 0)"_qs.repeated(5000);
    QTest::newRow("case when") << u"SELECT "_qs + u"CASE WHEN a = 1 THEN "_qs.repeated(4000) + u"1"_qs +
                                      u" END"_qs.repeated(4000);
    // Open parentheses count toward the depth even when they are never closed.
    QTest::newRow("unclosed") << u"SELECT "_qs + QString(300, u'(');
    // A ")" without its "(" closes no CASE (found by the fuzzer: 774 open CASE once took seconds).
    QTest::newRow("case without end after a stray parenthesis")
        << u"SELECT 1) "_qs + u"CASE WHEN a = 1 THEN "_qs.repeated(774);
    // The guard rewrite in translateBatch is held to the same bound.
    QTest::newRow("in a batch with an if")
        << u"IF 1=1 DELETE FROM t WHERE a = "_qs + QString(300, u'(') + u'1' + QString(300, u')');
}

void TestSqliteDialect::deepNestingIsRefused()
{
    QFETCH(QString, sqlServer);
    // Each input goes through both entry points, so translate and translateBatch must each refuse
    // it.
    for (const bool batch : {false, true}) {
        try {
            // The results are discarded; only the exception matters.
            batch ? (void)SqliteDialect::translateBatch(sqlServer)
                  : (void)SqliteDialect::translate(sqlServer);
            QFAIL("translated");
        } catch (const ProviderFailure &f) {
            QCOMPARE(f.error().nativeError, 191);
        }
    }
}

void TestSqliteDialect::nestingBelowTheBoundTranslates()
{
    // Exactly MaxNesting levels must still translate, so refusal starts only above this depth.
    const int depth = SqlRefusal::MaxNesting;
    const QString parentheses = u"SELECT "_qs + QString(depth, u'(') + u'1' + QString(depth, u')');
    // There is nothing to rewrite, so the text must come back unchanged.
    QCOMPARE(SqliteDialect::translate(parentheses), parentheses);
    const QString cases =
        u"SELECT "_qs + u"CASE WHEN a = 1 THEN "_qs.repeated(depth) + u"'x'"_qs + u" END"_qs.repeated(depth);
    // CASE nests to the same depth and must also come back unchanged.
    QCOMPARE(SqliteDialect::translate(cases), cases);
}

QTEST_GUILESS_MAIN(TestSqliteDialect)
#include "tst_sqlitedialect.moc"
