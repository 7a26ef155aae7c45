#include "ClavesAutorizaApp.h"
#include "Connection.h"
#include "FrmClavesAutoriza.h"
#include "Recordset.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "StationFixture.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <deque>

namespace {

const QString CommandLineText = QStringLiteral("@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; "
                                               "@Password= ; @ParametroAdicional=; @Caja=1;vexa@");

constexpr int WaitingStations = 40; // leave a request and wait for its answer
constexpr int ShortStations = 20;   // leave a request and end at once
constexpr int RunningAtOnce = 12;   // waiting stations alive at the same time

// One run of the station simulator.
struct Station
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString mensaje;
    bool waits = false;
    qint32 id = 0;
    QString out;
    QString err;
    bool done = false;
};

} // namespace

// Sales stations (the station simulator) and two supervisors working on the embedded engine at
// once, with processes starting and ending throughout: the program's window (closed and started
// again now and then) answers some requests,
// the other supervisor answers the rest with the query runner, one short-lived process per answer,
// and now and then tries one already answered. Every request a station leaves is stored once and
// answered once, the station reads back the stored answer, and nothing meets a locked database.
class TestStationsSqlite : public QObject
{
    Q_OBJECT

    QTemporaryDir demo;
    std::unique_ptr<ScriptedOperator> op;
    std::unique_ptr<ClavesAutorizaApp> app;
    FrmClavesAutoriza *w = nullptr;

    std::vector<Station> stations;
    std::deque<qint32> toAnswer;   // requests left, in the order they appeared
    QMap<qint32, QString> answers; // what each request was answered with
    QMap<qint32, int> answeredBy;  // AUTORIZADO: 1 the window, 2 the other supervisor
    QList<qint32> lateTries;       // answered by the window; the other supervisor tries again
    int queryRunnerRuns = 0;
    int windowStarts = 0;
    QStringList failures; // anything a process or the window reported

    static QString demoConnection()
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =VENTAS;UId=SUPERVISOR;Pwd=;");
    }
    void exec(const QString &sql)
    {
        Connection cnn;
        cnn.open(demoConnection());
        cnn.execute(sql);
    }
    template <typename T> T *child(const char *name) const { return StationFixture::child<T>(w, name); }
    // The supervisor starts the program (again): its open meets the stations' writes and checkpoints.
    void startWindow()
    {
        app.reset();
        w = nullptr;
        ++windowStarts;
        app = std::make_unique<ClavesAutorizaApp>(*op, [] { throw ApplicationTerminated{}; });
        app->session().setExecutableName(QStringLiteral("ClavesAutoriza"));
        w = &app->start(CommandLineText);
        w->show();
    }

    void startStation(bool waits)
    {
        Station s;
        s.waits = waits;
        s.mensaje = QStringLiteral("Carga %1").arg(stations.size() + 1);
        StationFixture::startStation(*s.process, CommandLineText,
                                     QStringLiteral("CAJA%1").arg(stations.size() % 9 + 1),
                                     QStringLiteral("02"), s.mensaje, waits ? 60 : 0);
        stations.push_back(std::move(s));
    }
    int running() const
    {
        int n = 0;
        for (const Station &s : stations)
            n += s.waits && !s.done ? 1 : 0;
        return n;
    }
    // The other supervisor: one run of the query runner per answer. Rows it changed, -1 on failure.
    int queryRunnerAnswer(qint32 id, const QString &reply)
    {
        ++queryRunnerRuns;
        QProcess kvsql;
        kvsql.start(
            QStringLiteral(KVSQL_PATH),
            {QStringLiteral("@Server=SQLITE;@DbName=VENTAS;@Usuario=SUPERVISOR;@Password="),
             QStringLiteral(
                 "UPDATE MA_CLAVEPIN SET AUTORIZADO = 2, MENSAJE_2 = '%1' WHERE ID = %2 AND AUTORIZADO = 0")
                 .arg(reply)
                 .arg(id)});
        if (!kvsql.waitForFinished(30000) || kvsql.exitCode() != 0) {
            failures << QStringLiteral("kvsql %1: %2")
                            .arg(id)
                            .arg(QString::fromUtf8(kvsql.readAllStandardError()));
            return -1;
        }
        static const QRegularExpression rows(QStringLiteral("\\((\\d+) filas afectadas\\)"));
        const auto m = rows.match(QString::fromUtf8(kvsql.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The window's supervisor: the request selected in the list, the reply typed, "Aceptar".
    // False when the list does not show it yet (the supervisor then reloads).
    bool windowAnswer(qint32 id, const QString &reply)
    {
        const int row = w->model()->rowOfId(id);
        if (row < 0) {
            QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
            return false;
        }
        child<QTreeView>("Lvw")->setCurrentIndex(w->model()->index(row, 0));
        auto *accept = child<QPushButton>("CmdAceptar");
        if (!accept->isEnabled()) {
            failures << QStringLiteral("request %1 not offered for an answer").arg(id);
            return true;
        }
        child<QPlainTextEdit>("TxtRespuesta")->setPlainText(reply);
        QTest::mouseClick(accept, Qt::LeftButton);
        return true;
    }

    // One round of the simulation; true once every station has ended and every request is answered.
    bool step()
    {
        for (Station &s : stations) {
            if (s.done)
                continue;
            s.out += QString::fromUtf8(s.process->readAllStandardOutput());
            s.err += QString::fromUtf8(s.process->readAllStandardError());
            if (s.id == 0 && s.out.contains(u'\n')) {
                const QString first = s.out.section(u'\n', 0, 0).trimmed();
                s.id = first.startsWith(QLatin1String("Solicitud ")) ? first.mid(10).toInt() : -1;
                if (s.id > 0)
                    toAnswer.push_back(s.id);
            }
            if (s.process->state() == QProcess::NotRunning) {
                s.out += QString::fromUtf8(s.process->readAllStandardOutput());
                s.err += QString::fromUtf8(s.process->readAllStandardError());
                if (s.id == 0) {
                    const QString first = s.out.section(u'\n', 0, 0).trimmed();
                    s.id = first.startsWith(QLatin1String("Solicitud ")) ? first.mid(10).toInt() : -1;
                    if (s.id > 0)
                        toAnswer.push_back(s.id);
                }
                s.done = true;
            }
        }
        // New stations start while others end: a waiting one when there is room, a short one beside it.
        const int started = int(stations.size());
        if (started < WaitingStations + ShortStations && running() < RunningAtOnce) {
            startStation(true);
            if (started % 2 == 0)
                startStation(false);
        }
        // One answer per round, alternately by each supervisor.
        if (!toAnswer.empty()) {
            const qint32 id = toAnswer.front();
            toAnswer.pop_front();
            if (id % 2 == 0) {
                const QString reply = QStringLiteral("Ventana %1").arg(id);
                if (windowAnswer(id, reply)) {
                    answers[id] = reply;
                    answeredBy[id] = 1;
                    if (id % 4 == 0)
                        lateTries << id;
                    // Now and then the supervisor closes the program and starts it again.
                    if (answeredBy.size() % 8 == 0)
                        startWindow();
                } else {
                    toAnswer.push_back(id);
                }
            } else {
                const QString reply = QStringLiteral("Consola %1").arg(id);
                const int rows = queryRunnerAnswer(id, reply);
                if (rows != 1)
                    failures << QStringLiteral("kvsql answer of %1 changed %2 rows").arg(id).arg(rows);
                answers[id] = reply;
                answeredBy[id] = 2;
            }
        } else if (!lateTries.isEmpty()) {
            const qint32 id = lateTries.takeFirst();
            const int rows = queryRunnerAnswer(id, QStringLiteral("tarde"));
            if (rows != 0)
                failures << QStringLiteral("late answer of %1 changed %2 rows").arg(id).arg(rows);
        }
        if (int(stations.size()) < WaitingStations + ShortStations || !toAnswer.empty() ||
            !lateTries.isEmpty())
            return false;
        for (const Station &s : stations)
            if (!s.done)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(demo.isValid());
        qputenv("CLAVESAUTORIZA_HOME", demo.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", demo.path().toUtf8());
        const QString failure = StationFixture::makeDemo({demo.path()});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The window looks for new requests every second.
        exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SEGUNDOSAVISOSOLICITUDES'"));
        exec(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo) VALUES ('SEGUNDOSAVISOSOLICITUDES', '1', "
            "'Autorizaciones')"));
    }

    void cleanup()
    {
        for (Station &s : stations)
            if (s.process->state() != QProcess::NotRunning) {
                s.process->kill();
                s.process->waitForFinished(5000);
            }
        stations.clear();
        app.reset();
        op.reset();
        w = nullptr;
    }

    void everyRequestIsStoredAndAnsweredOnce()
    {
        QElapsedTimer clock;
        clock.start();
        op = std::make_unique<ScriptedOperator>();
        startWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(op->shown().size(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(step(), 150000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // The window reported nothing: no lost connection, no locked database, no refused answer.
        for (const auto &shown : op->shown())
            QVERIFY2(false, qPrintable(shown.title + QStringLiteral(": ") + shown.text));

        // Every station left exactly one request and ended well; the waiting ones read back the
        // answer that was stored.
        QSet<qint32> ids;
        for (const Station &s : stations) {
            QVERIFY2(s.process->exitStatus() == QProcess::NormalExit && s.process->exitCode() == 0,
                     qPrintable(s.mensaje + QStringLiteral(": ") + s.err));
            // Not a single lock timeout, reported or recovered from.
            QVERIFY2(!s.err.contains(QLatin1String("Error")) && !s.err.contains(QLatin1String("locked")) &&
                         !s.err.contains(QLatin1String("bloqueo")),
                     qPrintable(s.err));
            QVERIFY2(s.id > 0, qPrintable(s.out));
            ids.insert(s.id);
            if (s.waits) {
                QVERIFY2(s.out.contains(QStringLiteral("Autorizado %1\n").arg(answeredBy.value(s.id))),
                         qPrintable(s.out));
                QVERIFY2(s.out.contains(QStringLiteral("Respuesta %1\n").arg(answers.value(s.id))),
                         qPrintable(s.out));
            }
        }
        QCOMPARE(ids.size(), WaitingStations + ShortStations);

        // In the database: one row per station, none lost and none doubled, each with its answer.
        Connection cnn;
        cnn.open(demoConnection());
        Recordset rs = cnn.execute(QStringLiteral("SELECT ID, MENSAJE_1, AUTORIZADO, MENSAJE_2 FROM "
                                                  "MA_CLAVEPIN WHERE MENSAJE_1 LIKE 'Carga %' ORDER BY ID"));
        QSet<qint32> found;
        QSet<QString> mensajes;
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 id = rs.value(0).toInt();
            QVERIFY2(!found.contains(id) && !mensajes.contains(rs.value(1).toString()),
                     qPrintable(rs.value(1).toString()));
            found.insert(id);
            mensajes.insert(rs.value(1).toString());
            QCOMPARE(rs.value(2).toInt(), answeredBy.value(id));
            QCOMPARE(rs.value(3).toString(), answers.value(id));
        }
        QCOMPARE(found, ids);
        qInfo("%d stations (%d waiting, at most %d at once), %d query-runner runs, %d window starts, "
              "%d window answers, %lld ms",
              int(stations.size()), WaitingStations, RunningAtOnce, queryRunnerRuns, windowStarts,
              int(std::count(answeredBy.begin(), answeredBy.end(), 1)), clock.elapsed());
    }
};

QTEST_MAIN(TestStationsSqlite)
#include "tst_stations_sqlite.moc"
