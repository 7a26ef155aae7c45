/*
 * Tests, over a demo database built once in a temporary folder, that answering a request writes
 * one row to MV_RESPUESTAS_CLAVEPIN and that the window then shows who answered. The app starts as
 * SUPERVISOR at Caja 3 with a ScriptedOperator, whose queued answers replace the real dialogs and
 * whose log records what was shown. The database is not rebuilt between the two data rows of the
 * main test.
 */
#include "ClavesAutorizaApp.h"
#include "Connection.h"
#include "FrmClavesAutoriza.h"
#include "Recordset.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "StationFixture.h"
#include "TkSystem.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The window's answers in the answers log, and who answered shown for an answered request.
class TestAnswerLogWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir demo;
    std::unique_ptr<ScriptedOperator> op;
    std::unique_ptr<ClavesAutorizaApp> app;
    FrmClavesAutoriza *w = nullptr;

    // A separate connection for each query, so it reads what the window stored; no row gives an
    // invalid QVariant.
    QVariant scalar(const QString &sql)
    {
        Connection cnn;
        cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =VENTAS;UId=x;Pwd=;"));
        Recordset rs = cnn.execute(sql);
        return rs.eof() ? QVariant() : rs.value(0);
    }
    template <typename T> T *child(const char *name) const { return StationFixture::child<T>(w, name); }
    // Making the row current in the "Lvw" view, as a click would, is how the tests bring a request
    // onto the window.
    void select(qint32 id)
    {
        const int row = w->model()->rowOfId(id);
        QVERIFY(row >= 0);
        child<QTreeView>("Lvw")->setCurrentIndex(w->model()->index(row, 0));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(demo.isValid());
        // The app finds its files under the temporary folder; CLAVESAUTORIZA_DATA is removed so a
        // value from the surrounding environment is not seen.
        qputenv("CLAVESAUTORIZA_HOME", demo.path().toUtf8());
        qunsetenv("CLAVESAUTORIZA_DATA");
        const QString failure = StationFixture::makeDemo({demo.path()});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        op = std::make_unique<ScriptedOperator>();
        // The termination callback throws instead of ending the process, so a path that would
        // close the program surfaces as ApplicationTerminated in the test.
        app = std::make_unique<ClavesAutorizaApp>(*op, [] { throw ApplicationTerminated{}; });
        app->session().setExecutableName(QStringLiteral("ClavesAutoriza"));
        w = &app->start(QStringLiteral(
            "@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; @Password= ; @Caja=3;vexa@"));
        w->show();
    }

    void answerIsLoggedWithMachineAndCaja_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("autorizado");
        QTest::newRow("Aceptar") << QStringLiteral("CmdAceptar") << 1;
        QTest::newRow("Rechazar") << QStringLiteral("CmdRechazar") << 2;
    }
    void answerIsLoggedWithMachineAndCaja()
    {
        QFETCH(QString, button);
        QFETCH(int, autorizado);
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        QVERIFY(w->model()->rowCount() >= 2);
        const qint32 id = w->model()->row(0).id;
        select(id);
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(QStringLiteral("Que O'Brien firme"));
        // A rejection is confirmed first; an authorization is not.
        const bool rejects = autorizado == 2;
        // Clearing the log makes the count below cover only this click; a rejection asks for
        // confirmation, answered Yes here.
        op->clear();
        if (rejects)
            op->queue(MsgBox::Yes);
        QTest::mouseClick(child<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(op->shown().size(), rejects ? 1 : 0);
        if (rejects)
            QCOMPARE(op->last().text, QStringLiteral("¿Rechaza la solicitud?"));
        const QString where = QStringLiteral(" FROM MV_RESPUESTAS_CLAVEPIN WHERE ID_SOLICITUD = %1").arg(id);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT AUTORIZADO") + where).toInt(), autorizado);
        QCOMPARE(scalar(QStringLiteral("SELECT RESPUESTA") + where).toString(),
                 QStringLiteral("Que O'Brien firme"));
        QCOMPARE(scalar(QStringLiteral("SELECT USUARIO") + where).toString(), QStringLiteral("SUPERVISOR"));
        // The origin is the machine name, trimmed and upper-cased, plus " Caja 3", which comes
        // from @Caja=3 on the command line.
        const QString origin = TkSystem::ComputerName().trimmed().toUpper() + QStringLiteral(" Caja 3");
        QCOMPARE(scalar(QStringLiteral("SELECT ORIGEN") + where).toString(), origin);

        // Shown again, the request tells who answered it, where and when.
        select(w->model()->row(1).id);
        select(id);
        auto *estado = child<QLabel>("LblEstado");
        QVERIFY2(estado->text().contains(QStringLiteral("Respondida por SUPERVISOR en ") + origin +
                                         QStringLiteral(" el ")),
                 qPrintable(estado->text()));
    }

    void pairingButtonIsThere() { QVERIFY(child<QPushButton>("CmdEmparejar")->isVisible()); }
};

QTEST_MAIN(TestAnswerLogWindow)
#include "tst_answerlogwindow.moc"
