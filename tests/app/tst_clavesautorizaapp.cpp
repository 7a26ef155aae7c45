/*
 * End-to-end tests of the program as a supervisor uses it, over the demo database. Each test gets
 * a freshly built database in init and a new app started from CommandLineText with a
 * ScriptedOperator, whose queued answers replace the dialogs; cleanup destroys the app before that
 * operator. Results are read through separate connections, as another program of the suite would
 * read them. stationGetsTheAnswer runs the station simulator as a real process to follow a request
 * from the station to the supervisor and back.
 */
#include "ClavesAutorizaApp.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "FrmClavesAutoriza.h"
#include "Recordset.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "StationFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Supervisor at Caja 1 on the SQLite demo's VENTAS database, with an empty @ParametroAdicional.
const QString CommandLineText = QStringLiteral("@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; "
                                               "@Password= ; @ParametroAdicional=; @Caja=1;vexa@");

// yyyyMMdd is the form CONVERT(..., 112) yields, so the count query can compare request dates with
// today as text.
QString today112()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// The program over the demo database, as a supervisor uses it.
class TestClavesAutorizaApp : public QObject
{
    Q_OBJECT

    QTemporaryDir demo;
    std::unique_ptr<ScriptedOperator> op;
    std::unique_ptr<ClavesAutorizaApp> app;
    FrmClavesAutoriza *w = nullptr;

    // A connection of the test's own, as another program of the suite would have.
    QVariant scalar(const QString &database, const QString &sql)
    {
        Connection cnn;
        cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=x;Pwd=;").arg(database));
        Recordset rs = cnn.execute(sql);
        return rs.eof() ? QVariant() : rs.value(0);
    }
    // Runs a statement on its own connection; any result is discarded.
    void exec(const QString &database, const QString &sql)
    {
        Connection cnn;
        cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=x;Pwd=;").arg(database));
        cnn.execute(sql);
    }
    template <typename T> T *child(const char *name) const { return StationFixture::child<T>(w, name); }
    void startApp()
    {
        // A new operator for each start, so its log of shown messages begins empty.
        op = std::make_unique<ScriptedOperator>();
        app = std::make_unique<ClavesAutorizaApp>(*op, [] { throw ApplicationTerminated{}; });
        app->session().setExecutableName(QStringLiteral("ClavesAutoriza"));
        w = &app->start(CommandLineText);
        w->show();
    }
    void select(qint32 id)
    {
        const int row = w->model()->rowOfId(id);
        QVERIFY(row >= 0);
        child<QTreeView>("Lvw")->setCurrentIndex(w->model()->index(row, 0));
    }

private slots:
    // The environment is set once; the database itself is built for each test in init.
    void initTestCase()
    {
        QVERIFY(demo.isValid());
        qputenv("CLAVESAUTORIZA_HOME", demo.path().toUtf8());
        qunsetenv("CLAVESAUTORIZA_DATA");
    }

    void init()
    {
        // Rebuilt before every test, so rows one test writes never reach the next.
        const QString failure = StationFixture::makeDemo({demo.path()});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        startApp();
    }

    void cleanup()
    {
        // The app goes first, while the operator it was built with still exists; w pointed at the
        // app's window and is cleared with it.
        app.reset();
        op.reset();
        w = nullptr;
    }

    void startShowsTodaysPendingRequests()
    {
        // Counts today's unanswered requests straight from the database; the window must list
        // exactly these, each marked NO.
        const int pending = scalar(QStringLiteral("VENTAS"),
                                   QStringLiteral("SELECT COUNT(*) FROM MA_CLAVEPIN WHERE AUTORIZADO = 0 AND "
                                                  "CONVERT(NVARCHAR, FECHASOLICITUD, 112) = '%1'")
                                       .arg(today112()))
                                .toInt();
        QVERIFY(pending > 0);
        QCOMPARE(w->model()->rowCount(), pending);
        for (int r = 0; r < w->model()->rowCount(); ++r)
            QCOMPARE(w->model()->row(r).aut, QStringLiteral("NO"));
        QCOMPARE(op->shown().size(), 0);
        // SUPERVISOR is recognised as an administrator.
        QVERIFY(app->session().gDB().gEsAdmin);
        // The lookup definitions file is created when missing.
        QCOMPARE(QFileInfo(demo.filePath(QStringLiteral("consultas.kvn"))).size() % 1202, 0);
        QVERIFY(QFileInfo(demo.filePath(QStringLiteral("consultas.kvn"))).size() > 0);

        // With the pending box cleared, the refreshed list holds answered requests, and in the
        // demo data each of them reads SI.
        child<QCheckBox>("ChkPendiente")->setChecked(false);
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        for (int r = 0; r < w->model()->rowCount(); ++r)
            QCOMPARE(w->model()->row(r).aut, QStringLiteral("SI"));
    }

    void accessLogRowIsWrittenAndClosed()
    {
        Session &s = app->session();
        // Starting the session wrote an access log row, whose ID is kept in gIdAcceso.
        QVERIFY(s.gIdAcceso > 0);
        const QString where = QStringLiteral(" FROM Control_Acceso WHERE ID = %1").arg(s.gIdAcceso);
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Usuario") + where).toString(),
                 QStringLiteral("SUPERVISOR"));
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Formulario") + where).toString(),
                 QStringLiteral("CLAVESAUTORIZA"));
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT NombreUsuario") + where).toString(),
                 QStringLiteral("SUPERVISOR"));
        QVERIFY(
            !scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Maquina") + where).toString().isEmpty());
        const QString ingreso =
            scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Ingreso") + where).toString();
        // Ingreso is stored as text in dd/MM/yy HH:mm form.
        QVERIFY2(QDateTime::fromString(ingreso, QStringLiteral("dd/MM/yy HH:mm")).isValid(),
                 qPrintable(ingreso));
        // Egreso stays null while the session is open and is filled in only when the window is
        // closed with CmdSalir.
        QVERIFY(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Egreso") + where).isNull());

        QTest::mouseClick(child<QPushButton>("CmdSalir"), Qt::LeftButton);
        QVERIFY(app->sessionClosed());
        QVERIFY(!w->isVisible());
        const QString egreso =
            scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT Egreso") + where).toString();
        QVERIFY2(QDateTime::fromString(egreso, QStringLiteral("dd/MM/yy HH:mm")).isValid(),
                 qPrintable(egreso));
    }

    // A missing, zero or empty TimeOut setting falls back to 90; a positive value is used as
    // given.
    void timeOutSetting_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'" << 90;
        QTest::newRow("zero") << "UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'TimeOut'" << 90;
        QTest::newRow("empty") << "UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'TimeOut'" << 90;
        QTest::newRow("45") << "UPDATE TA_CONFIGURACION SET VALOR = '45' WHERE CLAVE = 'TimeOut'" << 45;
    }
    void timeOutSetting()
    {
        QFETCH(QString, statement);
        QFETCH(int, expected);
        // Every row starts from the same single key stored as 'TIMEOUT' with value 30. The rows'
        // statements name it 'TimeOut', so the expected values hold only when the key matches
        // regardless of case.
        exec(QStringLiteral("XS_TFUNECKZTEFT"),
             QStringLiteral(
                 "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'; INSERT INTO TA_CONFIGURACION "
                 "(Clave, Valor, Grupo) VALUES ('TIMEOUT', '30', 'BaseDeDatos')"));
        exec(QStringLiteral("XS_TFUNECKZTEFT"), statement);
        // The setting is read at start, so the app is restarted after the change.
        cleanup();
        startApp();
        QCOMPARE(int(app->session().gTimeOut), expected);
        // The value must reach both the session and the command timeout of its connection.
        QCOMPARE(app->session().gDB().gCnn().commandTimeout(), expected);
    }

    void userFilterMatchesAnywhere()
    {
        // "jero" in lower case must match users that contain it anywhere, regardless of case.
        child<QLineEdit>("TxtFields_2")->setText(QStringLiteral("jero"));
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        QVERIFY(w->model()->rowCount() > 0);
        for (int r = 0; r < w->model()->rowCount(); ++r)
            QVERIFY(w->model()->row(r).usuario.contains(QStringLiteral("JERO"), Qt::CaseInsensitive));
    }

    void dateRangeAdmitsOnlyDatesInside()
    {
        // Three requests for user RANGO: one inside the range, one outside it, and one late on its
        // last day.
        exec(QStringLiteral("VENTAS"),
             QStringLiteral(
                 "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
                 "AUTORIZADO) "
                 "VALUES ('RANGO', '2024-01-15 10:00:00', '2024-01-15 10:00:00', '00', 'dentro', 0), "
                 "('RANGO', '2024-03-15 10:00:00', '2024-03-15 10:00:00', '00', 'fuera', 0), "
                 "('RANGO', '2024-01-20 23:59:00', '2024-01-20 23:59:00', '00', 'ultimo dia', 0)"));
        child<QLineEdit>("TxtFields_0")->setText(QStringLiteral("10/01/2024"));
        child<QLineEdit>("TxtFields_1")->setText(QStringLiteral("20/01/2024"));
        child<QLineEdit>("TxtFields_2")->setText(QStringLiteral("RANGO"));
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        // Two rows: the last day counts whole, up to its 23:59 request, and the request outside
        // the range is left out.
        QCOMPARE(w->model()->rowCount(), 2);
        QStringList days;
        for (int r = 0; r < 2; ++r)
            days << w->model()->row(r).fechaHora.text().left(8);
        // The list order is not checked, so the days are sorted before comparing; the first 8
        // characters of fechaHora are its dd/MM/yy date.
        days.sort();
        QCOMPARE(days, (QStringList{"15/01/24", "20/01/24"}));
    }

    void authorizeStoresTheReplyAndReportsAnswersMadeElsewhere()
    {
        QVERIFY(w->model()->rowCount() >= 2);
        const qint32 first = w->model()->row(0).id;
        const qint32 second = w->model()->row(1).id;

        select(first);
        QVERIFY(!child<QPlainTextEdit>("txtMensaje")->toPlainText().isEmpty());
        // The apostrophe checks that the reply is stored intact through the SQL update.
        child<QPlainTextEdit>("TxtRespuesta")
            ->setPlainText(QStringLiteral("Autorizo, pero que O'Brien firme"));
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);
        // Authorizing asks nothing, so no message is shown.
        QCOMPARE(op->shown().size(), 0);
        const QString row = QStringLiteral(" FROM MA_CLAVEPIN WHERE ID = %1").arg(first);
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT AUTORIZADO") + row).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT MENSAJE_2") + row).toString(),
                 QStringLiteral("Autorizo, pero que O'Brien firme"));

        // Another supervisor answers the second request while this one has it on screen.
        select(second);
        // Written through another connection after the request is on screen, as a second
        // supervisor would.
        exec(QStringLiteral("VENTAS"),
             QStringLiteral("UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'otro' WHERE ID = %1")
                 .arg(second));
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(QStringLiteral("mio"));
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);
        // The window notices the stored answer, shows one message and leaves the other
        // supervisor's reply in place.
        QCOMPARE(op->shown().size(), 1);
        QVERIFY(op->last().text.startsWith(QStringLiteral("La solicitud ya fue respondida")));
        QCOMPARE(scalar(QStringLiteral("VENTAS"),
                        QStringLiteral("SELECT MENSAJE_2 FROM MA_CLAVEPIN WHERE ID = %1").arg(second))
                     .toString(),
                 QStringLiteral("otro"));
    }

    // The reply box holds what MENSAJE_2 (varchar(255)) holds: a longer reply cannot be typed, so
    // it is never refused for its length after the button was pressed.
    void replyIsHeldToTheColumn()
    {
        const qint32 id = w->model()->row(0).id;
        select(id);
        // 300 characters are cut to the column's 255 as they are set, and the counter shows none
        // left.
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(QString(300, QLatin1Char('a')));
        QCOMPARE(child<QPlainTextEdit>("TxtRespuesta")->toPlainText().size(), 255);
        QCOMPARE(child<QLabel>("LblQuedan")->text(), QStringLiteral("Quedan 0 caracteres"));
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);
        QCOMPARE(op->shown().size(), 0);
        QCOMPARE(scalar(QStringLiteral("VENTAS"),
                        QStringLiteral("SELECT MENSAJE_2 FROM MA_CLAVEPIN WHERE ID = %1").arg(id))
                     .toString(),
                 QString(255, QLatin1Char('a')));
    }

    // A rejection is stored with AUTORIZADO = 2 and its reason, and the answered view lists it.
    void rejectedRequestIsListedAmongTheAnswered()
    {
        const qint32 id = w->model()->row(0).id;
        select(id);
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(QStringLiteral("Sin saldo: pagar primero"));
        // Yes answers the rejection's confirmation, the one message expected.
        op->queue(MsgBox::Yes);
        QTest::mouseClick(child<QPushButton>("CmdRechazar"), Qt::LeftButton);
        QCOMPARE(op->shown().size(), 1);
        const QString row = QStringLiteral(" FROM MA_CLAVEPIN WHERE ID = %1").arg(id);
        QCOMPARE(scalar(QStringLiteral("VENTAS"), QStringLiteral("SELECT AUTORIZADO") + row).toInt(), 2);
        // A rejected request reads NO, like a pending one; only AUTORIZADO tells them apart.
        QCOMPARE(w->model()->row(w->model()->rowOfId(id)).aut, QStringLiteral("NO"));

        child<QCheckBox>("ChkPendiente")->setChecked(false);
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        const int listed = w->model()->rowOfId(id);
        QVERIFY(listed >= 0);
        QCOMPARE(w->model()->row(listed).aut, QStringLiteral("NO"));
        select(id);
        QCOMPARE(child<QPlainTextEdit>("TxtRespuesta")->toPlainText(),
                 QStringLiteral("Sin saldo: pagar primero"));
        // Once answered, the request shows its reply again and can no longer be authorized.
        QVERIFY(!child<QPushButton>("CmdAceptar")->isEnabled());
    }

    void stationGetsTheAnswer()
    {
        QProcess station;
        // The simulated station leaves a request for CAJA9 with motivo 02 and waits up to 60
        // seconds for the answer.
        StationFixture::startStation(station, CommandLineText, QStringLiteral("CAJA9"), QStringLiteral("02"),
                                     QStringLiteral("Factura B 0001-00000077"), 60);
        QVERIFY(station.waitForStarted());
        // The station prints its request ID first; 0 here means nothing arrived within 20 seconds.
        const qint32 id = StationFixture::requestId(station, 20000);
        QVERIFY(id > 0);

        // The request was made after the window loaded, so the list is refreshed before selecting
        // it.
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        select(id);
        // txtMensaje shows more than the station's own text: for this motivo 02 request it ends in
        // " CREDITO EXCEDIDO".
        QVERIFY(
            child<QPlainTextEdit>("txtMensaje")->toPlainText().endsWith(QStringLiteral(" CREDITO EXCEDIDO")));
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(QStringLiteral("Autorizado hasta $ 500"));
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);

        // After the answer is stored, the station must print it and exit with 0 within 30 seconds.
        QVERIFY(station.waitForFinished(30000));
        QCOMPARE(station.exitCode(), 0);
        const QString out = QString::fromUtf8(station.readAll());
        QVERIFY2(out.contains(QStringLiteral("Autorizado 1")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Respuesta Autorizado hasta $ 500")), qPrintable(out));
    }
};

QTEST_MAIN(TestClavesAutorizaApp)
#include "tst_clavesautorizaapp.moc"
