/*
 * Checks how a script is run on an Oracle connection, which FakeDbFixture(true) opens. The
 * provider's event log shows the script cut into single statements, each translated and executed
 * on its own. Transaction words become BEGIN, COMMIT and ROLLBACK calls on the connection. The row
 * count is added up over the statements, and a failing statement stops the script and rolls back
 * its transaction.
 */
#include "DbTestSupport.h"

#include <QtTest>

// Scripts on an Oracle connection: cut into statements, each translated and run on its own, the
// transaction commands mapped onto the connection's.
class TestScriptRunner : public QObject
{
    Q_OBJECT

private slots:
    void splitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("events");
        // SET NOCOUNT ON and GO are dropped, and each remaining statement gives one EXEC event.
        QTest::newRow("nocount and GO between lines")
            << "SET NOCOUNT ON\r\nINSERT INTO T (A) VALUES (1)\r\nGO\r\nUPDATE T SET A = 2"
            << QStringList{"EXEC INSERT INTO T (A) VALUES (1)", "EXEC UPDATE T SET A = 2"};
        QTest::newRow("begin and commit transaction")
            << "BEGIN TRANSACTION\r\nINSERT INTO T VALUES (1)\r\nUPDATE T SET A = 2\r\nCOMMIT TRANSACTION"
            << QStringList{"BEGIN", "EXEC INSERT INTO T VALUES (1)", "EXEC UPDATE T SET A = 2", "COMMIT"};
        QTest::newRow("begin trans and rollback trans")
            << "BEGIN TRANS DELETE FROM T ROLLBACK TRANS"
            << QStringList{"BEGIN", "EXEC DELETE FROM T", "ROLLBACK"};
        // 'BEGIN TRAN' is not one of the recognised forms: nothing is begun and only the INSERT
        // runs.
        QTest::newRow("begin tran is not a command")
            << "BEGIN TRAN INSERT INTO T VALUES (1)" << QStringList{"EXEC INSERT INTO T VALUES (1)"};
        // An IF NOT EXISTS guard is dropped together with its bracketed query, so the statement
        // runs on its own; IF EXISTS is instead sent as a statement of its own.
        QTest::newRow("if not exists is dropped")
            << "IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1)"
            << QStringList{"EXEC INSERT INTO T VALUES (1)"};
        QTest::newRow("if exists runs")
            << "IF EXISTS (SELECT 1 FROM T) DELETE FROM T"
            << QStringList{"EXEC IF EXISTS (SELECT 1 FROM T)", "EXEC DELETE FROM T"};
        QTest::newRow("each statement translated")
            << "UPDATE T SET A = 'x' WHERE B = '31/12/2020'"
            << QStringList{"EXEC UPDATE T SET A = 'x' WHERE B = TO_DATE('31/12/2020','DD/MM/YYYY')"};
        // A script without any statement keyword runs nothing and still reports success.
        QTest::newRow("no keyword runs nothing") << "SELECT * FROM T" << QStringList{};
    }
    void splitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, events);
        FakeDbFixture f(true);
        QVERIFY(f.db.gOpenFlag);
        // The count passed in is added to rather than replaced, so it stays 5 when no rows are
        // reported.
        qint64 rows = 5;
        QVERIFY(f.db.EjecutaConsultaSQL(script, &rows));
        QStringList seen;
        for (const QString &e : std::as_const(f.fake->log))
            seen.append(e.trimmed());
        QCOMPARE(seen, events);
        QCOMPARE(rows, 5);
    }

    void rowsAreAddedUp()
    {
        FakeDbFixture f(true);
        f.fake->rowsAffected = [](const QString &sql) -> qint64 {
            // INSERT reports 3 rows and any other statement reports 4.
            return sql.startsWith(QLatin1String("INSERT")) ? 3 : 4;
        };
        qint64 rows = 10;
        f.db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES (1) IF NOT EXISTS (X) "
                                               "UPDATE T SET A = 1 COMMIT TRANSACTION"),
                                &rows);
        // 10 passed in + 3 from the INSERT + 4 from the UPDATE = 17. The dropped IF NOT EXISTS
        // part and the transaction calls add nothing.
        QCOMPARE(rows, 17);
    }

    void failingStatementEndsTheScriptAndUndoesItsTransaction()
    {
        FakeDbFixture f(true);
        // Only the UPDATE fails, with an ORA-00904 error from the provider.
        f.fake->failureFor = [](const QString &sql) -> std::optional<ProviderError> {
            if (sql.startsWith(QLatin1String("UPDATE")))
                return ProviderError{
                    Ado::DB_E_ERRORSINCOMMAND, 904, QStringLiteral("42000"), QStringLiteral("ORA-00904"), {}};
            return std::nullopt;
        };
        QString script =
            QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES (1) UPDATE T SET X = 1 DELETE FROM T "
                           "COMMIT TRANSACTION");
        QVERIFY(!f.db.EjecutaConsultaSQL(script));
        // The DELETE and the COMMIT never run, the open transaction is rolled back, and no dialog
        // appears.
        QCOMPARE(f.fake->log, QStringList({"BEGIN", "EXEC INSERT INTO T VALUES (1)",
                                           "EXEC UPDATE T SET X = 1", "ROLLBACK"}));
        QCOMPARE(f.op.shown().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestScriptRunner)
#include "tst_scriptrunner.moc"
