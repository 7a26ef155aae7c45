/*
 * Sends statements to EjecutaConsultaSQL and EjecutaConsultaRSQL on a FakeDbFixture and compares
 * what reached the fake. The marker rows show that @Admin_ is removed from names in any letter
 * case but kept inside quoted text, and that one CREATE and DROP script without a marker gets the
 * SS_ prefix. EjecutaConsultaSQL takes its text by reference, so the caller's string is rewritten
 * too. The later slots script provider failures to see which ones reach the operator and which
 * ones stay in the connection's error list.
 */
#include "DbTestSupport.h"

#include <QtTest>

// What EjecutaConsultaSQL sends for the "@Admin_" marker and the synonyms, and how its variant
// without reconnection reports failures.
class TestExecution : public QObject
{
    Q_OBJECT

private slots:
    void markerHandling_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        // The marker is removed in any letter case, leaving the bare table name.
        QTest::newRow("marker removed, any case") << "DELETE FROM @ADMIN_X WHERE A=1"
                                                  << "DELETE FROM X WHERE A=1";
        QTest::newRow("no synonyms for plain statements") << "UPDATE MA_CUENTAS SET A = 1"
                                                          << "UPDATE MA_CUENTAS SET A = 1";
        // With a marker present no SS_ prefix is added, even though CREATE and DROP are both in
        // the text.
        QTest::newRow("create and drop with marker") << "CREATE TABLE T (A INT) DROP TABLE @admin_MA_CUENTAS "
                                                     << "CREATE TABLE T (A INT) DROP TABLE MA_CUENTAS ";
        // The only row here where a name gets SS_: a view script with no marker turns MA_CUENTAS
        // into SS_MA_CUENTAS.
        QTest::newRow("create and drop without marker: synonyms")
            << "CREATE VIEW V AS SELECT * FROM MA_CUENTAS DROP VIEW W"
            << "CREATE VIEW V AS SELECT * FROM SS_MA_CUENTAS DROP VIEW W";
        // The same CREATE and DROP words followed by a DELETE on MA_CUENTAS leave the text
        // unchanged.
        QTest::newRow("create, drop and delete without marker: untouched")
            << "CREATE TABLE T (A INT) DROP TABLE U DELETE FROM MA_CUENTAS WHERE 1=0"
            << "CREATE TABLE T (A INT) DROP TABLE U DELETE FROM MA_CUENTAS WHERE 1=0";
        QTest::newRow("create, drop and delete with marker")
            << "CREATE TABLE T (A INT) DROP TABLE U DELETE FROM @Admin_MA_CUENTAS WHERE 1=0"
            << "CREATE TABLE T (A INT) DROP TABLE U DELETE FROM MA_CUENTAS WHERE 1=0";
        // What a person typed is part of a quoted text: neither its marker nor its words count.
        QTest::newRow("marker inside a reply stays")
            << "UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Ver con @Admin_Juan' WHERE ID = 7"
            << "UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Ver con @Admin_Juan' WHERE ID = 7";
        // Each marker is judged by where it stands: outside quotes it is removed, inside quotes it
        // is kept.
        QTest::newRow("marker of a name removed, the one in a text kept")
            << "DELETE FROM @Admin_X WHERE NOTA = '@admin_y'"
            << "DELETE FROM X WHERE NOTA = '@admin_y'";
        // create and drop inside quotes do not trigger SS_, so both MA_CUENTAS names stay as
        // written.
        QTest::newRow("create and drop typed into a reply: no synonyms")
            << "UPDATE MA_CUENTAS SET NOTA = 'create y drop' WHERE CODIGO IN (SELECT CODIGO FROM MA_CUENTAS "
               "WHERE 1=1)"
            << "UPDATE MA_CUENTAS SET NOTA = 'create y drop' WHERE CODIGO IN (SELECT CODIGO FROM MA_CUENTAS "
               "WHERE 1=1)";
    }
    void markerHandling()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        FakeDbFixture f;
        // Runs as a non-administrator.
        f.db.gEsAdmin = false;
        // text is a copy passed by reference; the rewritten copy must equal the statement the fake
        // received.
        QString text = sql;
        QVERIFY(f.db.EjecutaConsultaSQL(text));
        QCOMPARE(text, sent);
        QCOMPARE(f.lastStatement(), sent);
    }

    void resultSetOfTheStatement()
    {
        FakeDbFixture f;
        f.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("A")}, {{42}}};
        };
        Recordset rs;
        qint64 rows = -1;
        // The third argument receives the statement's result set, so the fake's single row, A =
        // 42, must be readable from rs.
        QVERIFY(f.db.EjecutaConsultaSQL(QStringLiteral("SELECT A FROM T"), &rows, &rs));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value(QStringLiteral("A")).toInt(), 42);
    }

    void variantWithoutReconnection_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("native");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("shown");
        // Only this row reaches the dialog. The command error, the duplicate key, a text holding a
        // transaction, and native 8152 all stay quiet.
        QTest::newRow("unexpected failure is shown") << 3021 << 0 << "UPDATE T SET A = 1" << true;
        QTest::newRow("command error is not")
            << int(Ado::DB_E_ERRORSINCOMMAND) << 102 << "UPDATE T SET A = 1" << false;
        QTest::newRow("duplicate key is not")
            << int(Ado::DB_E_INTEGRITYVIOLATION) << 2627 << "UPDATE T SET A = 1" << false;
        QTest::newRow("transaction text is not")
            << 3021 << 0 << "BEGIN TRANSACTION UPDATE T SET A = 1" << false;
        QTest::newRow("truncation is not") << 3021 << 8152 << "UPDATE T SET A = 1" << false;
    }
    void variantWithoutReconnection()
    {
        QFETCH(int, number);
        QFETCH(int, native);
        QFETCH(QString, sql);
        QFETCH(bool, shown);
        FakeDbFixture f;
        // Every statement fails with the row's number and native code, and the message 'falla'
        // becomes the dialog text.
        f.fake->failureFor = [=](const QString &) -> std::optional<ProviderError> {
            return ProviderError{number, native, QString(), QStringLiteral("falla"), {}};
        };
        QVERIFY(!f.db.EjecutaConsultaRSQL(sql));
        // Exactly one statement is sent, because this variant neither reconnects nor repeats.
        QCOMPARE(f.statements().size(), 1);
        QCOMPARE(f.op.shown().size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(f.op.last().title, QStringLiteral("Aviso al operador!!!"));
            QCOMPARE(f.op.last().text, QStringLiteral("falla"));
            QCOMPARE(f.op.last().icon(), int(MsgBox::Critical));
        }
        // For native 8152 this variant leaves the error list empty; EjecutaConsultaSQL, in the
        // next test, keeps the same error there.
        if (native == 8152)
            QVERIFY(f.db.gCnn().errors().isEmpty());
    }

    // A text too long for its column changes nothing; the error stays for the caller to read.
    void truncationStaysInTheErrorList()
    {
        FakeDbFixture f;
        f.fake->failureFor = [](const QString &) -> std::optional<ProviderError> {
            return ProviderError{int(Ado::DB_E_DATAOVERFLOW),
                                 8152,
                                 QStringLiteral("22001"),
                                 QStringLiteral("Los datos de cadena o binarios se truncarían."),
                                 {}};
        };
        // rows starts at -1, so the check shows that a failure writes 0 rather than leaving it
        // untouched.
        qint64 rows = -1;
        QVERIFY(!f.db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET A = 'largo'"), &rows));
        QCOMPARE(rows, 0);
        QCOMPARE(f.db.gCnn().errors().count(), 1);
        QCOMPARE(f.db.gCnn().errors().first().nativeError, 8152);
        QCOMPARE(f.op.shown().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExecution)
#include "tst_execution.moc"
