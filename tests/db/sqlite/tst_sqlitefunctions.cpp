/*
 * Checks that SQL Server statements, once translated by SqliteDialect and run on an in-memory
 * SQLite database with SqliteFunctions registered, give SQL Server's results: date conversion and
 * arithmetic, string functions, comparison that ignores case but keeps accents, LIKE patterns,
 * ordering that puts ñ after n, and IF NOT EXISTS batches. init opens a fresh database before
 * every test and fills table t with nine names that mix case, accents and ñ, plus some dates.
 * cleanup closes it afterwards, so rows added in one test never reach another. rows translates,
 * prepares and steps a statement and flattens each row into a pipe-joined string, so every
 * expectation is a plain list of text.
 */
#include "SqliteDialect.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QTest>

#include <sqlite3.h>

// Runs translated SQL Server statements on an in-memory database with our functions registered,
// the way the SQLite provider does.
class TestSqliteFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init before each test function and cleanup after it.
    void init();
    void cleanup();
    void scalar_data();
    void scalar();
    void textCompare_data();
    void textCompare();
    void orderByPutsEnyeAfterN();
    void distinctIgnoresCaseOnly();
    void getdateIsLocalNow();
    void conditionalInsertRunsOnce();

private:
    // Every row of the translated statement, its columns joined by "|"; "ERROR: ..." on failure.
    QStringList rows(const QString &sqlServer);
    void exec(const char *sql);

    sqlite3 *db = nullptr;
};

void TestSqliteFunctions::init()
{
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Registered before any statement runs, so the table, its index and every query below use the
    // same functions.
    SqliteFunctions::registerAll(db);
    // n is compared with NOCASE; d holds dates as text, either filled, null or empty.
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n TEXT COLLATE NOCASE, d TEXT)");
    exec("CREATE INDEX t_n ON t (n)");
    // The rows get ids 1 to 9 in this order; tests pick by id: 1 has a full datetime, 3 a null
    // date and 5 an empty one.
    exec("INSERT INTO t (n, d) VALUES ('Ñu', '2024-03-25 14:30:05'), ('nube', '2024-01-02 00:00:00'),"
         " ('oso', NULL), ('ñandú', '2023-12-31 23:59:59'), ('Nandu', ''), ('ábaco', NULL),"
         " ('abaco', NULL), ('ZORRO', NULL), ('Árbol', NULL)");
}

void TestSqliteFunctions::cleanup()
{
    // Closing removes the in-memory database entirely.
    sqlite3_close(db);
    db = nullptr;
}

// Runs SQLite text without translation; the message is copied and freed before the check, because
// a failing QVERIFY returns at once.
void TestSqliteFunctions::exec(const char *sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

QStringList TestSqliteFunctions::rows(const QString &sqlServer)
{
    // sqlite3_prepare_v2 compiles only the first statement of the translated text.
    const QByteArray sql = SqliteDialect::translate(sqlServer).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {u"ERROR: "_qs + QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            // A null column prints as NULL, so it differs from an empty text.
            columns << (text ? QString::fromUtf8(text) : u"NULL"_qs);
        }
        result << columns.join(u'|');
    }
    if (rc != SQLITE_DONE)
        result = QStringList{u"ERROR: "_qs + QString::fromUtf8(sqlite3_errmsg(db))};
    sqlite3_finalize(stmt);
    return result;
}

void TestSqliteFunctions::scalar_data()
{
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("expected");

    // 5 March, so a style that swaps day and month shows in the result.
    const QString when = u"'2024-03-05 08:07:06'"_qs;
    // SQL Server styles: 103 dd/mm/yyyy, 108 hh:mi:ss, 112 yyyymmdd, 120 yyyy-mm-dd hh:mi:ss.
    QTest::newRow("style 103") << u"SELECT CONVERT(varchar, %1, 103)"_qs.arg(when) << u"05/03/2024"_qs;
    QTest::newRow("style 108") << u"SELECT CONVERT(varchar(8), %1, 108)"_qs.arg(when) << u"08:07:06"_qs;
    QTest::newRow("style 112") << u"SELECT CONVERT(char(8), %1, 112)"_qs.arg(when) << u"20240305"_qs;
    QTest::newRow("style 120") << u"SELECT CONVERT(nvarchar, %1, 120)"_qs.arg(when)
                               << u"2024-03-05 08:07:06"_qs;
    // varchar(10) cuts style 120 to its first ten characters.
    QTest::newRow("style 120 cut to the date")
        << u"SELECT CONVERT(varchar(10), %1, 120)"_qs.arg(when) << u"2024-03-05"_qs;
    QTest::newRow("stored date column")
        << u"SELECT CONVERT(NVARCHAR,d,103) FROM t WHERE id = 1"_qs << u"25/03/2024"_qs;
    QTest::newRow("null stays null") << u"SELECT CONVERT(NVARCHAR,d,103) FROM t WHERE id = 3"_qs
                                     << u"NULL"_qs;
    QTest::newRow("a text stays as typed")
        << u"SELECT CONVERT(varchar, '05/03/2024', 103)"_qs << u"05/03/2024"_qs;
    QTest::newRow("day/month/year to datetime")
        << u"SELECT CONVERT(datetime, '05/03/2024', 103)"_qs << u"2024-03-05 00:00:00"_qs;
    // Without a style, '5/3/2024' is read day first, as 5 March.
    QTest::newRow("text without style read as dmy")
        << u"SELECT CAST('5/3/2024 14:30' AS datetime)"_qs << u"2024-03-05 14:30:00"_qs;
    QTest::newRow("month first style")
        << u"SELECT CONVERT(datetime, '03/05/2024', 101)"_qs << u"2024-03-05 00:00:00"_qs;
    // An empty text converts to 1900-01-01, SQL Server's zero date.
    QTest::newRow("empty text is the zero date")
        << u"SELECT CONVERT(datetime, '')"_qs << u"1900-01-01 00:00:00"_qs;
    QTest::newRow("no date")
        << u"SELECT CONVERT(datetime, 'mañana', 103)"_qs
        << u"ERROR: Conversion failed when converting date and/or time from character string."_qs;
    // 31 February fails with the same message as an unreadable text.
    QTest::newRow("impossible date")
        << u"SELECT CONVERT(datetime, '31/02/2024', 103)"_qs
        << u"ERROR: Conversion failed when converting date and/or time from character string."_qs;
    // ' 12 ' trims to 12, 3.7 truncates to 3, 2.345 rounds to 2.35, and any non-zero bit is 1.
    QTest::newRow("number conversions")
        << u"SELECT CONVERT(int, ' 12 '), CAST(3.7 AS int), CONVERT(decimal(10,2), 2.345), CONVERT(bit, 5)"_qs
        << u"12|3|2.35|1"_qs;

    QTest::newRow("dateadd day") << u"SELECT DATEADD(day, 7, '2024-02-25 10:00:00')"_qs
                                 << u"2024-03-03 10:00:00"_qs;
    QTest::newRow("dateadd dd back over leap day")
        << u"SELECT DATEADD(dd, -1, '2024-03-01')"_qs << u"2024-02-29 00:00:00"_qs;
    // 31 January plus one month clamps to 29 February, since 2024 is a leap year.
    QTest::newRow("dateadd month clamps")
        << u"SELECT DATEADD(month, 1, '2024-01-31')"_qs << u"2024-02-29 00:00:00"_qs;
    // Two midnights are crossed, into 29 February and into 1 March, so the result is 2 although
    // the span is just over one day.
    QTest::newRow("datediff counts midnights")
        << u"SELECT DATEDIFF(day, '2024-02-28 23:59:00', '2024-03-01 00:01:00')"_qs << u"2"_qs;
    QTest::newRow("datediff d backwards") << u"SELECT DATEDIFF(d, '2024-03-01', '2024-02-28')"_qs << u"-2"_qs;
    // Boundaries are counted, not elapsed time: 31 December to 1 January crosses one month and one
    // year.
    QTest::newRow("datediff month and year")
        << u"SELECT DATEDIFF(month, '2023-12-31', '2024-01-01'), DATEDIFF(year, '2023-12-31', '2024-01-01')"_qs
        << u"1|1"_qs;
    // Row 1's d is 25 March, one day before 26 March.
    QTest::newRow("date on a stored day")
        << u"SELECT DATEDIFF(dd, d, '2024-03-26') FROM t WHERE id = 1"_qs << u"1"_qs;
    QTest::newRow("unknown date part") << u"SELECT DATEADD(fortnight, 1, '2024-01-01')"_qs
                                       << u"ERROR: 'fortnight' is not a recognized dateadd option."_qs;
    // 4 March 2024 is a Monday and gives weekday 1, so weeks start on Monday here.
    QTest::newRow("date parts")
        << u"SELECT YEAR('2024-03-05'), MONTH('2024-03-05'), DAY('2024-03-05'), DATEPART(weekday, '2024-03-04')"_qs
        << u"2024|3|5|1"_qs;
    // 29 February exists in 2024 but not in 2023; empty text and NULL both give 0.
    QTest::newRow("isdate")
        << u"SELECT ISDATE('29/02/2024'), ISDATE('29/02/2023'), ISDATE(''), ISDATE(NULL)"_qs << u"1|0|0|0"_qs;

    // The search ignores case ('ND' is found at 3 in ñandú); from start 3, banana's next a is at
    // 4; an empty pattern gives 0.
    QTest::newRow("charindex")
        << u"SELECT CHARINDEX('ND', 'ñandú'), CHARINDEX('x', 'abc'), CHARINDEX('a', 'banana', 3), CHARINDEX('', 'abc')"_qs
        << u"3|0|4|0"_qs;
    QTest::newRow("charindex keeps accents apart") << u"SELECT CHARINDEX('u', 'ñandú')"_qs << u"0"_qs;
    // LEN drops trailing blanks but keeps leading ones, and counts characters, not bytes: ñandú is
    // 5.
    QTest::newRow("len ignores trailing blanks")
        << u"SELECT LEN('ab  '), LEN('  ab'), LEN(''), LEN(NULL), LEN('ñandú')"_qs << u"2|4|0|NULL|5"_qs;
    QTest::newRow("substring, trims")
        << u"SELECT SUBSTRING('ñandú', 2, 3), '[' + LTRIM('  a  ') + ']', '[' + RTRIM('  a  ') + ']'"_qs
        << u"and|[a  ]|[  a]"_qs;
    QTest::newRow("left, right, isnull")
        << u"SELECT LEFT('ñandú', 2), RIGHT('ñandú', 2), ISNULL(NULL, 'x')"_qs << u"ña|dú|x"_qs;
    QTest::newRow("upper and lower of Spanish letters")
        << u"SELECT UPPER('ñandú'), LOWER('ÁRBOL')"_qs << u"ÑANDÚ|árbol"_qs;
    // '+' joins texts; row 1's n is Ñu.
    QTest::newRow("joining texts") << u"SELECT 'Nro ' + CONVERT(varchar, 5) + '/' + n FROM t WHERE id = 1"_qs
                                   << u"Nro 5/Ñu"_qs;
    // TOP must work inside a subquery, limiting it to 2 rows.
    QTest::newRow("top in subquery") << u"SELECT COUNT(*) FROM (SELECT TOP 2 n FROM t ORDER BY n) x"_qs
                                     << u"2"_qs;
}

void TestSqliteFunctions::scalar()
{
    QFETCH(QString, sqlServer);
    QFETCH(QString, expected);
    QCOMPARE(rows(sqlServer), QStringList{expected});
}

void TestSqliteFunctions::textCompare_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("case ignored") << u"n = 'ÑANDÚ'"_qs << QStringList{u"ñandú"_qs};
    // Case is folded but accents are not, so ñandú does not match.
    QTest::newRow("accents kept") << u"n = 'nandu'"_qs << QStringList{u"Nandu"_qs};
    QTest::newRow("trailing blanks ignored") << u"n = 'NUBE  '"_qs << QStringList{u"nube"_qs};
    QTest::newRow("in list") << u"n IN ('ABACO', 'árbol')"_qs << QStringList{u"abaco"_qs, u"Árbol"_qs};
    QTest::newRow("like ñ") << u"n LIKE 'ñ%'"_qs << QStringList{u"Ñu"_qs, u"ñandú"_qs};
    // N% does not match names that begin with ñ.
    QTest::newRow("like n is not ñ") << u"n LIKE 'N%'"_qs << QStringList{u"nube"_qs, u"Nandu"_qs};
    QTest::newRow("like underscore and accents")
        << u"n LIKE '_BACO'"_qs << QStringList{u"ábaco"_qs, u"abaco"_qs};
    // ñ falls between m and o, so Ñu and ñandú match the class.
    QTest::newRow("like class") << u"n LIKE '[m-o]%'"_qs
                                << QStringList{u"Ñu"_qs, u"nube"_qs, u"oso"_qs, u"ñandú"_qs, u"Nandu"_qs};
    // ñ and the accented vowels fall within a-y, so only ZORRO is left.
    QTest::newRow("like negated class") << u"n LIKE '[^a-y]%'"_qs << QStringList{u"ZORRO"_qs};
    // The escape makes '!%' a literal percent, so only 'oso%' matches.
    QTest::newRow("like escape") << u"n + '%' LIKE 'oso!%' ESCAPE '!'"_qs << QStringList{u"oso"_qs};
    QTest::newRow("like with percent inside")
        << u"n LIKE '%AND%'"_qs << QStringList{u"ñandú"_qs, u"Nandu"_qs};
}

void TestSqliteFunctions::textCompare()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, names);
    // Ordered by id, so each expected list follows insertion order.
    QCOMPARE(rows(u"SELECT n FROM t with(nolock) WHERE "_qs + condition + u" ORDER BY id"_qs), names);
}

void TestSqliteFunctions::orderByPutsEnyeAfterN()
{
    // Case is ignored, an unaccented letter comes before its accented form, and ñ sorts after n
    // and before o.
    const QStringList expected{u"abaco"_qs, u"ábaco"_qs, u"Árbol"_qs, u"Nandu"_qs, u"nube"_qs,
                               u"ñandú"_qs, u"Ñu"_qs,    u"oso"_qs,   u"ZORRO"_qs};
    QCOMPARE(rows(u"SELECT n FROM t ORDER BY n"_qs), expected);
    // The same order when it comes from the index.
    QCOMPARE(rows(u"SELECT n FROM t INDEXED BY t_n WHERE n > '' ORDER BY n"_qs), expected);
    // The range between 'N' and 'O' includes the ñ names because ñ sorts before o.
    QCOMPARE(rows(u"SELECT n FROM t WHERE n > 'N' AND n < 'O' ORDER BY n"_qs),
             (QStringList{u"Nandu"_qs, u"nube"_qs, u"ñandú"_qs, u"Ñu"_qs}));
}

void TestSqliteFunctions::distinctIgnoresCaseOnly()
{
    // Three more rows make twelve in all.
    exec("INSERT INTO t (n) VALUES ('ABACO'), ('ÑANDÚ '), ('Abaco')");
    // abaco/ABACO/Abaco and ñandú/'ÑANDÚ ' are one each; ábaco stays apart from abaco.
    QCOMPARE(rows(u"SELECT COUNT(*), COUNT(DISTINCT n) FROM t"_qs), QStringList{u"12|9"_qs});
}

void TestSqliteFunctions::getdateIsLocalNow()
{
    // Moved back 999 ms because the text may carry no milliseconds, which truncates now to the
    // whole second.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    const QStringList got = rows(u"SELECT GETDATE()"_qs);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(got.size(), 1);
    // Milliseconds as SQL Server's GETDATE has them, written only when not zero (the stored form).
    QDateTime now = QDateTime::fromString(got.first(), u"yyyy-MM-dd HH:mm:ss.zzz"_qs);
    if (!now.isValid())
        now = QDateTime::fromString(got.first(), u"yyyy-MM-dd HH:mm:ss"_qs);
    QVERIFY2(now.isValid(), qPrintable(got.first()));
    QVERIFY(before <= now && now <= after);
}

void TestSqliteFunctions::conditionalInsertRunsOnce()
{
    const QString script =
        u"IF NOT EXISTS (SELECT * FROM t WHERE n = 'PEZ') INSERT INTO t (n) VALUES ('pez')"_qs;
    // Two runs: the first inserts 'pez', and the second finds it through the case-insensitive n =
    // 'PEZ' and inserts nothing.
    for (int run = 0; run < 2; ++run) {
        const QList<SqliteDialect::Statement> batch = SqliteDialect::translateBatch(script);
        // The whole IF statement must translate into a single statement.
        QCOMPARE(batch.size(), 1);
        exec(batch.first().sql.toUtf8().constData());
    }
    // 'Pez' matches 'pez' regardless of case, so a count of 1 shows that the insert ran only once.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM t WHERE n = 'Pez'"_qs), QStringList{u"1"_qs});
}

QTEST_GUILESS_MAIN(TestSqliteFunctions)
#include "tst_sqlitefunctions.moc"
