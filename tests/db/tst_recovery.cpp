#include "DbTestSupport.h"

#include <QtTest>

// Recovery from a dropped connection, with a provider that drops it on demand.
class TestRecovery : public QObject
{
    Q_OBJECT

private:
    static int count(const FakeDbFixture &f, const QString &prefix) { return int(f.fake->events(prefix).size()); }
    static void checkLostConnectionQuestion(const ScriptedOperator::Shown &s)
    {
        QCOMPARE(s.title, QStringLiteral("AVISO AL OPERADOR"));
        QCOMPARE(s.buttons, MsgBox::YesNo | MsgBox::Critical);
        QCOMPARE(s.text, QStringLiteral("\r\n\r\n\r\nSe perdio la conexion con la base de datos DB\r\n Servidor SRV\r\n\r\n"
                                        "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n"));
    }

private slots:
    void statementRepeatedAfterReconnecting_data()
    {
        QTest::addColumn<int>("drops");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("ran");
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
        QCOMPARE(f.fake->executed.size(), ran ? 1 : 0);
        QCOMPARE(f.op.shown().size(), 0);
    }

    void transStatementIsNeverRepeated()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        QVERIFY(!f.db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION UPDATE T SET A = 1 COMMIT TRANSACTION")));
        QCOMPARE(count(f, QStringLiteral("EXEC")), 1);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 0);
        QCOMPARE(f.op.shown().size(), 0);
    }

    void abrirRecordsetGoesToTheDialogAfterAFirstReconnection()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("A")}, {{1}}};
        };
        f.op.queue(MsgBox::Retry);
        Recordset rs;
        f.db.AbrirRecordset(QStringLiteral("SELECT A FROM T"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(count(f, QStringLiteral("EXEC")), 2);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 1);
        QCOMPARE(f.op.shown().size(), 1);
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
        QCOMPARE(count(f, QStringLiteral("OPEN")), 5);
        QCOMPARE(f.op.shown().size(), 1);
        checkLostConnectionQuestion(f.op.last());
    }

    void formAAsksAfterEveryFurtherFailureAndNoEndsTheProcess()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->failNextOpens = 100;
        f.op.queueAnswers({MsgBox::Yes, MsgBox::Yes, MsgBox::No});
        QVERIFY_THROWS_EXCEPTION(ApplicationTerminated, f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        QCOMPARE(f.op.shown().size(), 3);
        QCOMPARE(count(f, QStringLiteral("OPEN")), 6);
        QCOMPARE(f.fake->executed.size(), 0);
    }

    void formBAsksAtTheFirstFailedLoopAttempt()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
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
        QVERIFY(g.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 1")));
        QCOMPARE(g.op.shown().size(), 0);
    }

    void formBNoEndsTheProcess()
    {
        FakeDbFixture f;
        f.fake->dropNextExecutes = 1;
        f.fake->failNextOpens = 100;
        f.op.queue(MsgBox::No);
        QVERIFY_THROWS_EXCEPTION(ApplicationTerminated, f.db.ExisteEnTablaST(QStringLiteral("MA_X"), QStringLiteral("1")));
        QCOMPARE(f.op.shown().size(), 1);
    }

    void reconnectToUnreachableServerIsSilent()
    {
        FakeDbFixture f;
        f.fake->failNextOpens = 1;
        f.db.ReintentaConectar();
        QVERIFY(!f.db.gOpenFlag);
        QCOMPARE(f.op.shown().size(), 0);
        f.db.ReintentaConectar();
        QVERIFY(f.db.gOpenFlag);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
