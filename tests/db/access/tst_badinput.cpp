#include "SqliteDialect.h"
#include "SqliteTestDatabase.h"

#include <QtTest>

// A statement with an unclosed quote handed to the SQLite dialect: the text is left as it is and
// the engine refuses it with the syntax error the programs know.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void unclosedQuote_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("translated");
        QTest::newRow("in a condition") << "SELECT * FROM T WHERE A = 'x"
                                        << "SELECT * FROM T WHERE A = 'x";
        QTest::newRow("only a quote") << "'"
                                      << "'";
        QTest::newRow("unicode text") << "UPDATE T SET A = N'ñ"
                                      << "UPDATE T SET A = 'ñ";
        QTest::newRow("bracketed name") << "SELECT [A FROM T"
                                        << "SELECT \"A FROM T";
        QTest::newRow("after a closed one") << "SELECT 'a' + 'b FROM T"
                                            << "SELECT 'a' || 'b FROM T";
    }
    void unclosedQuote()
    {
        QFETCH(QString, statement);
        QFETCH(QString, translated);
        QCOMPARE(SqliteDialect::translate(statement), translated);

        SqliteTestDatabase data;
        data.create();
        Connection c;
        c.open(SqliteTestDatabase::connectionString());
        SqliteTestDatabase::run(c, QStringLiteral("CREATE TABLE T (A varchar(10))"));
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.execute(statement); }), Ado::DB_E_ERRORSINCOMMAND);
        QCOMPARE(c.errors().count(), 1);
        QCOMPARE(c.errors().item(0).nativeError, 102);
        // The connection goes on.
        SqliteTestDatabase::run(c, QStringLiteral("INSERT INTO T (A) VALUES ('ok')"));
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
