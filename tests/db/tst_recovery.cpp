/*
 * Checks how the database object recovers when a fake provider drops the connection a set number
 * of times or refuses to reopen it. Each case builds its own FakeDbFixture and arms
 * dropNextExecutes or failNextOpens. It queues the operator's answers on the scripted message box,
 * then counts the provider's EXEC and OPEN events, the statements that ran and the dialogs shown.
 * EjecutaConsultaSQL reconnects quietly several times before it asks, while ExisteEnTabla and
 * ExisteEnTablaST ask at the first failed loop attempt. A No answer ends with
 * ApplicationTerminated.
 */
#include "DbTestSupport.h"

#include <QtTest>

// Recovery from a dropped connection, with a provider that drops it on demand.
class TestRecovery : public QObject
{
    Q_OBJECT

private:
    static int count(const FakeDbFixture &f, const QString &prefix)
    {
        // Counts the logged provider events selected by prefix, such as EXEC or OPEN.
        return int(f.fake->events(prefix).size());
    }
    // Checks the exact title, buttons and wording of the lost-connection question. The text names
    // database DB and server SRV, so this holds only for a fixture with those names.
    static void checkLostConnectionQuestion(const ScriptedOperator::Shown &s)
    {
        QCOMPARE(s.title, QStringLiteral("AVISO AL OPERADOR"));
        QCOMPARE(s.buttons, MsgBox::YesNo | MsgBox::Critical);
        QCOMPARE(
            s.text,
            QStringLiteral(
                "\r\n\r\n\r\nSe perdio la conexion con la base de datos DB\r\n Servidor SRV\r\n\r\n"
                "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n"));
    }

private slots:
    void statementRepeatedAfterReconnecting_data()
    {
        QTest::addColumn<int>("drops");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("ran");
        // Each drop costs one EXEC, and the statement is repeated at most twice. With two drops,
        // attempts 1 and 2 fail and 3 succeeds; with three drops all three attempts fail and
        // nothing runs.
        QTest::newRow("one drop") << 1 << 2 << true;
        QTest::newRow("two drops") << 2 << 3 << true;
        QTest::newRow("three drops: gives up after two repeats") << 3 << 3 << false;
    }
    void statementRepeatedAfterReconnecting()
    {
        QFETCH(int, drops);
        QFETCH(int, attempts);
        QFETCH(bool, ran);
        FakeDbFixture f;
        f.fake->dropNextExecutes = drops;
        QCOMPARE(f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")), ran);
        QCOMPARE(count(f, QStringLiteral("EXEC")), attempts);
        // executed holds only the statements that succeeded, so it is empty when every attempt was
        // dropped.
        QCOMPARE(f.fake->executed.size(), ran ? 1 : 0);
        // A drop that is recovered by a working reopen asks the operator nothing.
        QCOMPARE(f.op.shown().size(), 0);
    }

    void transactionStatementIsNeverRepeated_data()
    {
        QTest::addColumn<QString>("sql");
        // A statement with transaction words is not repeated after a drop: one EXEC, no reopen,
        // and false is returned. The short and lower-case forms count too.
        QTest::newRow("begin and commit") << "BEGIN TRANSACTION UPDATE T SET A = 1 COMMIT TRANSACTION";
        QTest::newRow("short words, lower case") << "begin tran update T set A = 1 commit tran";
        QTest::newRow("commit alone") << "COMMIT";
        QTest::newRow("rollback alone") << "ROLLBACK";
    }
    void transactionStatementIsNeverRepeated()
    {
        QFETCH(QString, sql);
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        QVERIFY(!f.db.EjecutaConsultaSQL(sql));
        QCOMPARE(count(f, QStringLiteral("EXEC")), 1);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 0);
        QCOMPARE(f.op.shown().size(), 0);
    }

    // "trans" in a reply or a name is no transaction command: the drop is recovered as for any
    // other statement.
    void transInATextOrNameIsRepeated_data()
    {
        QTest::addColumn<QString>("sql");
        // 'Transferencia' and a quoted 'commit transaction' are data, not commands, so these
        // statements are repeated like any other.
        QTest::newRow("reply")
            << "UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Transferencia autorizada' WHERE ID = 3";
        QTest::newRow("reply naming a transaction") << "UPDATE T SET M = 'commit transaction' WHERE ID = 3";
        QTest::newRow("table name") << "UPDATE MA_TRANSPORTES SET A = 1";
    }
    void transInATextOrNameIsRepeated()
    {
        QFETCH(QString, sql);
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        qint64 rows = 0;
        // Each successful execute reports one row, so the count that comes back through rows after
        // the repeat can be checked.
        f.fake->rowsAffected = [](const QString &) -> qint64 { return 1; };
        QVERIFY(f.db.EjecutaConsultaSQL(sql, &rows));
        QCOMPARE(rows, 1);
        QCOMPARE(count(f, QStringLiteral("EXEC")), 2);
        // The statement is listed once; the dropped attempt does not count as executed.
        QCOMPARE(f.fake->executed, QStringList{sql});
    }

    // The caller reads the error list after the statement: the failure of an attempt that the
    // recovery repeated with success is not this statement's result.
    void successfulRepeatLeavesNoErrors()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        QVERIFY(f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        // errors() is read after the call and must hold nothing left over from the dropped first
        // attempt.
        QVERIFY(f.db.gCnn().errors().isEmpty());

        FakeDbFixture g;
        g.fake->dropNextExecutes = 1;
        g.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("A")}, {{1}}};
        };
        // AbrirRecordset shows a dialog even after a working reconnection, so Retry is queued to
        // let it repeat.
        g.op.queue(MsgBox::Retry);
        Recordset rs;
        g.db.AbrirRecordset(QStringLiteral("SELECT A FROM T"), rs);
        QVERIFY(rs.isOpen());
        QVERIFY(g.db.gCnn().errors().isEmpty());

        // A repeat that fails too still reports.
        FakeDbFixture h;
        // Three drops use up both repeats, and the error of the final drop stays on the connection
        // for the caller to read.
        h.fake->dropNextExecutes = 3;
        QVERIFY(!h.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        QCOMPARE(h.db.gCnn().errors().first().nativeError, 11);
    }

    void abrirRecordsetGoesToTheDialogAfterAFirstReconnection()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("A")}, {{1}}};
        };
        // The first reconnection succeeds, yet AbrirRecordset still asks once, and the Retry
        // answer leads to the second EXEC.
        f.op.queue(MsgBox::Retry);
        Recordset rs;
        f.db.AbrirRecordset(QStringLiteral("SELECT A FROM T"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(count(f, QStringLiteral("EXEC")), 2);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 1);
        QCOMPARE(f.op.shown().size(), 1);
        // The title ends with the method name and a count, and the error log KVERR.LOG is written
        // to the fixture folder.
        QVERIFY(f.op.last().title.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
        QVERIFY(QFile::exists(f.folder.filePath(QStringLiteral("KVERR.LOG"))));
    }

    void formAKeepsTryingThenAsks()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->failNextOpens = 4; // the first reconnection and three more fail
        f.op.queue(MsgBox::Yes);
        QVERIFY(f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        // Five opens: the four failing ones, then the fifth after the Yes answer. The question
        // comes only once, after the quiet retries run out.
        QCOMPARE(count(f, QStringLiteral("OPEN")), 5);
        QCOMPARE(f.op.shown().size(), 1);
        checkLostConnectionQuestion(f.op.last());
    }

    void formAAsksAfterEveryFurtherFailureAndNoEndsTheProcess()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->failNextOpens = 100;
        // Opens keep failing. There are four quiet tries before the first question, then one more
        // open after each Yes, which makes six opens and three dialogs. The final No throws
        // ApplicationTerminated, and the update never runs.
        f.op.queueAnswers({MsgBox::Yes, MsgBox::Yes, MsgBox::No});
        QVERIFY_THROWS_EXCEPTION(ApplicationTerminated,
                                 f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        QCOMPARE(f.op.shown().size(), 3);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 6);
        QCOMPARE(f.fake->executed.size(), 0);
    }

    void formBAsksAtTheFirstFailedLoopAttempt()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        // Two failed opens: the first reconnection, then the first loop attempt. Form B asks right
        // there, and after Yes the next open succeeds.
        f.fake->failNextOpens = 2;
        f.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("Codigo")}, {{1}}};
        };
        f.op.queue(MsgBox::Yes);
        QVERIFY(f.db.ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("1")));
        QCOMPARE(f.op.shown().size(), 1);
        checkLostConnectionQuestion(f.op.last());

        // The same failures inside a form-A operation reconnect without asking.
        FakeDbFixture g;
        g.fake->dropNextExecutes = 1;
        g.fake->failNextOpens = 2;
        // Form A's four quiet tries absorb the two failures, so no question is shown.
        QVERIFY(g.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        QCOMPARE(g.op.shown().size(), 0);
    }

    void formBNoEndsTheProcess()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->failNextOpens = 100;
        // With opens still failing, No at the first question throws ApplicationTerminated out of
        // ExisteEnTablaST.
        f.op.queue(MsgBox::No);
        QVERIFY_THROWS_EXCEPTION(ApplicationTerminated,
                                 f.db.ExisteEnTablaST(QStringLiteral("MA_X"), QStringLiteral("1")));
        QCOMPARE(f.op.shown().size(), 1);
    }

    void reconnectToUnreachableServerIsSilent()
    {
        FakeDbFixture f;
        f.fake->failNextOpens = 1;
        // A direct reconnect that fails clears gOpenFlag and shows nothing. The next call, with no
        // failure armed, sets the flag again.
        f.db.ReintentaConectar();
        QVERIFY(!f.db.gOpenFlag);
        QCOMPARE(f.op.shown().size(), 0);
        f.db.ReintentaConectar();
        QVERIFY(f.db.gOpenFlag);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
