/*
 * Drives the supervisor window over a fresh SQLite demo for each test, with StationFixture
 * inserting requests the way a sales station would. The tests check the watcher of new requests:
 * its period taken from the SEGUNDOSAVISOSOLICITUDES setting, the notice, reloads that keep
 * selection, sort and scroll, waiting while a reply is typed or a modal dialog is open, marks for
 * requests that left the list, and the no-connection mark. init rebuilds the demo, startApp writes
 * the setting before the program starts, and cleanup destroys the app before the ScriptedOperator
 * it was given.
 */
#include "ClavesAutorizaApp.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "FrmClavesAutoriza.h"
#include "NewRequestWatcher.h"
#include "Recordset.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "StationFixture.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Used both to start the window and to leave station requests, so the window and the simulated
// stations share one command line.
const QString CommandLineText = QStringLiteral("@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; "
                                               "@Password= ; @ParametroAdicional=; @Caja=1;vexa@");

} // namespace

// The notice of new requests, over the demo database with the station simulator inserting them.
class TestNewRequests : public QObject
{
    Q_OBJECT

    QTemporaryDir demo;
    std::unique_ptr<ScriptedOperator> op;
    std::unique_ptr<ClavesAutorizaApp> app;
    // Points into app; only valid between startApp and cleanup.
    FrmClavesAutoriza *w = nullptr;

    // Opens a separate Connection on each call, so changes made here come from outside the
    // window's own connection.
    void exec(const QString &sql)
    {
        Connection cnn;
        cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =VENTAS;UId=x;Pwd=;"));
        cnn.execute(sql);
    }
    // Looks the named widget up under w, so it needs startApp to have run.
    template <typename T> T *child(const char *name) const { return StationFixture::child<T>(w, name); }
    QTreeView *list() const { return child<QTreeView>("Lvw"); }
    QLabel *notice() const { return child<QLabel>("LblAviso"); }

    // The setting of the period, then the program as a supervisor starts it.
    void startApp(const QString &seconds)
    {
        // Deleted first so that a null seconds really leaves the setting absent, the "missing"
        // case that expects 15.
        exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SEGUNDOSAVISOSOLICITUDES'"));
        if (!seconds.isNull())
            exec(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo) VALUES "
                                "('SEGUNDOSAVISOSOLICITUDES', '%1', 'Autorizaciones')")
                     .arg(seconds));
        op = std::make_unique<ScriptedOperator>();
        // The terminator throws ApplicationTerminated instead of ending the test process.
        app = std::make_unique<ClavesAutorizaApp>(*op, [] { throw ApplicationTerminated{}; });
        app->session().setExecutableName(QStringLiteral("ClavesAutoriza"));
        w = &app->start(CommandLineText);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // A request as a sales station leaves it; its ID.
    qint32 stationRequest(const QString &usuario)
    {
        return StationFixture::stationRequest(CommandLineText, usuario, QStringLiteral("00"),
                                              QStringLiteral("Ticket 0001-00000042"));
    }
    // Today's pending requests, enough of them for the list to scroll.
    void manyRequestsToday(int count)
    {
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QStringList values;
        for (int i = 0; i < count; ++i) {
            // Minutes wrap at 60: i = 65 gives 'CAJA65' at 00:05:00; the same text fills both the
            // date and time columns, and AUTORIZADO 0 keeps every row pending.
            const QString at = QStringLiteral("%1 00:%2:00").arg(day).arg(i % 60, 2, 10, QLatin1Char('0'));
            values << QStringLiteral("('CAJA%1', '%2', '%2', '01', 'pedido %1', 0)").arg(i).arg(at);
        }
        exec(QStringLiteral(
                 "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
                 "AUTORIZADO) VALUES ") +
             values.join(QStringLiteral(", ")));
    }
    void select(qint32 id)
    {
        // rowOfId gives -1 for an absent ID; a failed QVERIFY only leaves this helper, and the
        // calling test is marked failed.
        const int row = w->model()->rowOfId(id);
        QVERIFY(row >= 0);
        list()->setCurrentIndex(w->model()->index(row, 0));
    }
    qint32 currentId() const
    {
        const QModelIndex i = list()->currentIndex();
        // 0 stands for "nothing selected"; the real request IDs the tests use are all positive.
        return i.isValid() ? w->model()->row(i.row()).id : 0;
    }
    qint32 topId() const
    {
        // The item under viewport point (1,1) is the topmost visible row, which shows whether a
        // reload kept the scroll position.
        const QModelIndex i = list()->indexAt(QPoint(1, 1));
        return i.isValid() ? w->model()->row(i.row()).id : 0;
    }
    QString stateOf(qint32 id) const
    {
        const int row = w->model()->rowOfId(id);
        // A placeholder for a row that is gone; an untouched pending row has an empty estado.
        return row < 0 ? QStringLiteral("(no está)") : w->model()->row(row).estado;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(demo.isValid());
        qputenv("CLAVESAUTORIZA_HOME", demo.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", demo.path().toUtf8());
    }

    void init()
    {
        // Runs before every test, so rows, answers and settings from the previous test do not
        // carry over.
        const QString failure = StationFixture::makeDemo({demo.path()});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanup()
    {
        // The app is reset before op because it was built on a reference to it.
        app.reset();
        op.reset();
        w = nullptr;
    }

    void periodComesFromTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QString() << 15;
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("off") << "0" << 0;
    }
    void periodComesFromTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, seconds);
        startApp(setting);
        QCOMPARE(w->watcher()->period(), seconds);
        // A period of 0 turns the watcher off.
        QCOMPARE(w->watcher()->isActive(), seconds > 0);
    }

    void noticeAndReloadKeepSelectionSortAndScroll()
    {
        // 80 pending requests plus the demo's own, enough to scroll the list.
        manyRequestsToday(80);
        startApp(QStringLiteral("1"));
        QVERIFY(w->model()->rowCount() > 80);
        QHeaderView *header = list()->header();
        // The first click on "Usuario" sorts descending by it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(4) + 5, 5));
        // The header click must change both the model's sort column and its order.
        QCOMPARE(w->model()->sortColumn(), 4);
        QCOMPARE(w->model()->sortOrder(), Qt::DescendingOrder);
        // Selecting row 40 and scrolling row 30 to the top puts both away from the first row, so a
        // reload that reset them would show.
        const qint32 selected = w->model()->row(40).id;
        select(selected);
        list()->scrollTo(w->model()->index(30, 0), QAbstractItemView::PositionAtTop);
        const qint32 top = topId();
        QVERIFY(top != 0 && top != w->model()->row(0).id);
        const int before = w->model()->rowCount();

        const qint32 id = stationRequest(QStringLiteral("CAJA7"));
        QVERIFY(id > 0);
        // With a 1-second period, the notice should appear well within 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(notice()->isVisible(), 10000);
        QVERIFY2(notice()->text().startsWith(QStringLiteral("1 solicitud nueva (")),
                 qPrintable(notice()->text()));
        QTRY_VERIFY(w->model()->rowOfId(id) >= 0);
        // Exactly one row more, with selection, scroll position, sort and header indicator as they
        // were, and no message shown to the operator.
        QCOMPARE(w->model()->rowCount(), before + 1);
        QCOMPARE(currentId(), selected);
        QCOMPARE(topId(), top);
        QCOMPARE(w->model()->sortColumn(), 4);
        QCOMPARE(w->model()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(header->sortIndicatorSection(), 4);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(child<QPushButton>("CmdAceptar")->isEnabled());
        QCOMPARE(op->shown().size(), 0);

        // "&Actualizar" is the supervisor's own reload: the notice goes away.
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        // The click hides the notice at once, with no wait.
        QVERIFY(!notice()->isVisible());
    }

    void reloadWaitsForTheReplyBeingTyped()
    {
        startApp(QStringLiteral("1"));
        QVERIFY(w->model()->rowCount() >= 2);
        const qint32 selected = w->model()->row(0).id;
        select(selected);
        auto *reply = child<QPlainTextEdit>("TxtRespuesta");
        reply->setFocus();
        QTest::keyClicks(reply, QStringLiteral("Autorizo hasta 500"));
        QSignalSpy polled(w->watcher(), &NewRequestWatcher::polled);

        const qint32 id = stationRequest(QStringLiteral("CAJA3"));
        QVERIFY(id > 0);
        QTRY_VERIFY_WITH_TIMEOUT(notice()->isVisible(), 10000);
        // After the notice, one more poll must pass without a reload, because a reply is being
        // typed: the new request stays out and the text and selection are kept.
        const int polls = int(polled.count());
        QTRY_VERIFY_WITH_TIMEOUT(polled.count() > polls, 10000); // one more period: still waiting
        QCOMPARE(w->model()->rowOfId(id), -1);
        QCOMPARE(reply->toPlainText(), QStringLiteral("Autorizo hasta 500"));
        QCOMPARE(currentId(), selected);

        // Stored: the list reloads; the answered request stays, marked, and the cursor has moved
        // on to the next pending request, whose reply is empty.
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);
        // Storing the reply lets the pending reload happen.
        QTRY_VERIFY(w->model()->rowOfId(id) >= 0);
        QCOMPARE(stateOf(selected), QStringLiteral("Respondida en este puesto"));
        QVERIFY(currentId() != selected);
        // An empty state marks the newly current request as still pending.
        QCOMPARE(stateOf(currentId()), QString());
        QVERIFY(reply->toPlainText().isEmpty());
        QVERIFY(!reply->isReadOnly());
        QCOMPARE(op->shown().size(), 0);
    }

    void requestsLeavingTheListStayMarked()
    {
        startApp(QStringLiteral("1"));
        QVERIFY(w->model()->rowCount() >= 3);
        const qint32 answered = w->model()->row(0).id;
        const qint32 deleted = w->model()->row(1).id;
        const qint32 untouched = w->model()->row(2).id;
        select(answered);
        QVERIFY(child<QPushButton>("CmdAceptar")->isEnabled());
        // Both changes come from outside the window: one request answered elsewhere, one deleted.
        exec(QStringLiteral("UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'otro' WHERE ID = %1")
                 .arg(answered));
        exec(QStringLiteral("DELETE FROM MA_CLAVEPIN WHERE ID = %1").arg(deleted));

        const qint32 id = stationRequest(QStringLiteral("CAJA5"));
        QVERIFY(id > 0);
        // The new request showing up proves the list was reloaded.
        QTRY_VERIFY_WITH_TIMEOUT(w->model()->rowOfId(id) >= 0, 10000);
        QCOMPARE(stateOf(answered), QStringLiteral("Respondida en otro puesto"));
        QCOMPARE(stateOf(deleted), QStringLiteral("Eliminada"));
        QCOMPARE(stateOf(untouched), QString());
        // Selection stays on the request answered elsewhere, which can no longer be accepted and
        // whose state label is shown.
        QCOMPARE(currentId(), answered);
        QVERIFY(!child<QPushButton>("CmdAceptar")->isEnabled());
        QCOMPARE(child<QLabel>("LblEstado")->text(), QStringLiteral("Respondida en otro puesto"));
        QVERIFY(child<QLabel>("LblEstado")->isVisible());

        // The supervisor's reload shows the database as it is.
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        // A full reload drops both: one is no longer pending and the other no longer exists.
        QCOMPARE(w->model()->rowOfId(answered), -1);
        QCOMPARE(w->model()->rowOfId(deleted), -1);
    }

    void periodZeroChangesNothingUntilActualizar()
    {
        startApp(QStringLiteral("0"));
        QVERIFY(!w->watcher()->isActive());
        const int before = w->model()->rowCount();
        QSignalSpy skipped(w->watcher(), &NewRequestWatcher::pollSkipped);
        QSignalSpy polled(w->watcher(), &NewRequestWatcher::polled);
        const qint32 id = stationRequest(QStringLiteral("CAJA8"));
        QVERIFY(id > 0);
        // One pass of the event loop; with the watcher off, no poll and no skip may happen at all.
        QCoreApplication::processEvents();
        QCOMPARE(w->model()->rowCount(), before);
        QVERIFY(!child<QWidget>("FrmAviso")->isVisible());
        QCOMPARE(polled.count() + skipped.count(), 0);

        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        // The manual reload brings in the request that the watcher ignored.
        QVERIFY(w->model()->rowOfId(id) >= 0);
    }

    void noPollDuringAModalDialog()
    {
        startApp(QStringLiteral("1"));
        const int before = w->model()->rowCount();
        QSignalSpy skipped(w->watcher(), &NewRequestWatcher::pollSkipped);
        QSignalSpy polled(w->watcher(), &NewRequestWatcher::polled);
        QDialog dialog(w);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        const qint32 id = stationRequest(QStringLiteral("CAJA4"));
        QVERIFY(id > 0);
        // While the modal dialog is open, every period emits pollSkipped instead of polling; two
        // skips show that more than one period went by.
        QTRY_VERIFY_WITH_TIMEOUT(skipped.count() >= 2, 10000);
        QCOMPARE(polled.count(), 0);
        QVERIFY(!child<QWidget>("FrmAviso")->isVisible());
        QCOMPARE(w->model()->rowCount(), before);

        dialog.close();
        // Once the dialog closes, the next poll brings the notice and the request.
        QTRY_VERIFY_WITH_TIMEOUT(notice()->isVisible(), 10000);
        QTRY_VERIFY(w->model()->rowOfId(id) >= 0);
    }

    void brokenConnectionShowsTheMarkAndNoDialog()
    {
        startApp(QStringLiteral("1"));
        // The window's own connection: closing it is how the broken connection is produced.
        Connection &cnn = app->session().gDB().gCnn();
        const QString connectionString = cnn.connectionString();
        const int errorsBefore = cnn.errors().count();
        cnn.close();
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("LblSinConexion")->isVisible(), 10000);
        QVERIFY(child<QWidget>("FrmAviso")->isVisible());
        QCOMPARE(op->shown().size(), 0);
        QCOMPARE(cnn.errors().count(), errorsBefore); // the poll leaves the error list alone

        // Once the connection works again, the mark goes at the next poll.
        cnn.open(connectionString);
        QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>("LblSinConexion")->isVisible(), 10000);
        QCOMPARE(op->shown().size(), 0);
    }
};

QTEST_MAIN(TestNewRequests)
#include "tst_newrequests.moc"
