#include "ClavesAutorizaApp.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "FrmClavesAutoriza.h"
#include "Recordset.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "StationFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Sales stations (the station simulator) and supervisors (the program's window, and another
// supervisor's request store) working on the same PostgreSQL database at once: every request a
// station leaves reaches the list, is answered once, and the station reads back the answer that
// was stored. Runs under scripts/pg-test-server on the PostgreSQL demo; without it, it skips.
class TestStationsPostgres : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QString m_dsn;
    std::unique_ptr<ScriptedOperator> op;
    std::unique_ptr<ClavesAutorizaApp> app;
    FrmClavesAutoriza *w = nullptr;

    QString commandLine(const QString &login) const
    {
        return u"@server=%1; @dbname= VENTAS; @usuario= %2; @Password= x; @ParametroAdicional=; @Caja=1;vexa@"_qs
            .arg(m_dsn, login);
    }
    void exec(const QString &sql)
    {
        Connection cnn;
        cnn.open(StationFixture::postgresDemoConnection(m_dsn));
        cnn.execute(sql);
    }
    template <typename T> T *child(const char *name) const { return StationFixture::child<T>(w, name); }
    bool listed(const QList<qint32> &ids) const
    {
        for (qint32 id : ids)
            if (w->model()->rowOfId(id) < 0)
                return false;
        return true;
    }
    // Another supervisor's request store, on a database object of its own.
    std::unique_ptr<DB_Dll> otherSupervisor(ScriptedOperator &otherOp)
    {
        auto db = std::make_unique<DB_Dll>(otherOp);
        db->setProgramFolder(home.path());
        db->setExecutableName(u"ClavesAutoriza"_qs);
        db->setTerminator([] { throw ApplicationTerminated{}; });
        db->gServidor = m_dsn;
        db->gDBName = u"VENTAS"_qs;
        db->gUsuario = u"SUPERVISOR"_qs;
        db->gUserPassWord = u"x"_qs;
        db->OpenServerADODB(false, 3, QString(), false);
        return db;
    }

private slots:
    void initTestCase()
    {
        m_dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        REQUIRE_PG_SERVER(m_dsn);
        QVERIFY(home.isValid());
        qputenv("CLAVESAUTORIZA_HOME", home.path().toUtf8());
        qunsetenv("CLAVESAUTORIZA_DATA");
        const QString failure = StationFixture::makeDemo({u"--postgres"_qs, m_dsn});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The window looks for new requests every second.
        exec(u"DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SEGUNDOSAVISOSOLICITUDES'"_qs);
        exec(
            u"INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo) VALUES ('SEGUNDOSAVISOSOLICITUDES', '1', 'Autorizaciones')"_qs);
    }

    void cleanup()
    {
        app.reset();
        op.reset();
        w = nullptr;
    }

    void everyRequestIsListedAndAnsweredOnce()
    {
        REQUIRE_PG_SERVER(m_dsn);
        op = std::make_unique<ScriptedOperator>();
        app = std::make_unique<ClavesAutorizaApp>(*op, [] { throw ApplicationTerminated{}; });
        app->session().setExecutableName(u"ClavesAutoriza"_qs);
        w = &app->start(commandLine(u"SUPERVISOR"_qs));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(op->shown().size(), 0);

        // Six stations at once, each waiting for its answer.
        constexpr int Stations = 6;
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int i = 0; i < Stations; ++i) {
            stations.push_back(std::make_unique<QProcess>());
            StationFixture::startStation(*stations.back(), commandLine(i % 2 ? u"CAJERO2"_qs : u"CAJERO1"_qs),
                                         u"CAJA%1"_qs.arg(i + 1), u"02"_qs,
                                         u"Ticket concurrente %1"_qs.arg(i + 1), 120);
        }
        QList<qint32> ids;
        for (auto &station : stations) {
            const qint32 id = StationFixture::requestId(*station);
            QVERIFY2(id > 0, station->readAllStandardError().constData());
            ids << id;
        }
        QCOMPARE(QSet<qint32>(ids.begin(), ids.end()).size(), Stations);

        // The notice brings every one of them to the list.
        QTRY_VERIFY_WITH_TIMEOUT(listed(ids), 30000);
        QCOMPARE(op->shown().size(), 0);

        // Another supervisor, on a connection of its own, answers two of them before this one
        // looks at them.
        ScriptedOperator otherOp;
        std::unique_ptr<DB_Dll> otherDb = otherSupervisor(otherOp);
        DbRequestStore other(*otherDb, otherOp);
        QMap<qint32, QString> stored;
        for (int i : {0, 2}) {
            stored[ids[i]] = u"Otro puesto %1"_qs.arg(ids[i]);
            QCOMPARE(other.answer(ids[i], RequestQuery::Autorizado, stored[ids[i]]).outcome,
                     RequestStore::AnswerOutcome::Stored);
        }

        auto *list = child<QTreeView>("Lvw");
        auto *reply = child<QPlainTextEdit>("TxtRespuesta");
        auto *accept = child<QPushButton>("CmdAceptar");
        const auto select = [&](qint32 id) {
            const int row = w->model()->rowOfId(id);
            QVERIFY(row >= 0);
            list->setCurrentIndex(w->model()->index(row, 0));
        };
        // Already answered: the detail shows the answer and the window does not offer another.
        for (int i : {0, 2}) {
            select(ids[i]);
            QVERIFY(!accept->isEnabled());
            QCOMPARE(reply->toPlainText(), stored[ids[i]]);
        }
        // Answered elsewhere while on screen here: the window's answer is refused and says so.
        select(ids[4]);
        QVERIFY(accept->isEnabled());
        stored[ids[4]] = u"Otro puesto %1"_qs.arg(ids[4]);
        QCOMPARE(other.answer(ids[4], RequestQuery::Autorizado, stored[ids[4]]).outcome,
                 RequestStore::AnswerOutcome::Stored);
        reply->setPlainText(u"Autorizo %1"_qs.arg(ids[4]));
        QTest::mouseClick(accept, Qt::LeftButton);
        QCOMPARE(op->shown().size(), 1);
        QVERIFY(op->last().text.startsWith(u"La solicitud ya fue respondida"_qs));
        // The rest this supervisor answers; the other one then cannot answer them again.
        for (int i : {1, 3, 5}) {
            select(ids[i]);
            QVERIFY(accept->isEnabled());
            QCOMPARE(w->selectedRequest(), ids[i]);
            stored[ids[i]] = u"Autorizo %1"_qs.arg(ids[i]);
            reply->setPlainText(stored[ids[i]]);
            QTest::mouseClick(accept, Qt::LeftButton);
            QCOMPARE(op->shown().size(), 1);
            QCOMPARE(other.answer(ids[i], RequestQuery::Rechazado, u"tarde"_qs).outcome,
                     RequestStore::AnswerOutcome::AnsweredElsewhere);
        }

        // In the database: each request once, authorized, with the answer that came first.
        Connection cnn;
        cnn.open(StationFixture::postgresDemoConnection(m_dsn));
        Recordset rs = cnn.execute(
            u"SELECT ID, AUTORIZADO, MENSAJE_2 FROM MA_CLAVEPIN WHERE MENSAJE_1 LIKE 'Ticket concurrente %' ORDER BY ID"_qs);
        QList<qint32> found;
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 id = rs.value(0).toInt();
            found << id;
            QCOMPARE(rs.value(1).toInt(), 1);
            QCOMPARE(rs.value(2).toString(), stored.value(id));
        }
        QList<qint32> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(found, sorted);

        // Each station read back the answer that was stored for its request.
        for (int i = 0; i < Stations; ++i) {
            QProcess &station = *stations[size_t(i)];
            QVERIFY(station.waitForFinished(60000));
            const QString out = QString::fromUtf8(station.readAll());
            QCOMPARE(station.exitCode(), 0);
            QVERIFY2(out.contains(u"Autorizado 1"_qs), qPrintable(out));
            QVERIFY2(out.contains(u"Respuesta "_qs + stored.value(ids[i])), qPrintable(out));
        }

        // The supervisor's reload shows none of them pending any more.
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        for (qint32 id : ids)
            QCOMPARE(w->model()->rowOfId(id), -1);
    }
};

QTEST_MAIN(TestStationsPostgres)
#include "tst_stations_postgres.moc"
