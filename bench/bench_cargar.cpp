// The request list of the startup window over 200,000 requests ("&Solo pendientes " off, a wide
// date range): loading it in the window (statement, every row into the list, sorted) against
// reading the same rows through a result set, with the requests' days grouped or interleaved; the
// longest the window went without its events during the load; a header click; and the whole
// start-up to a shown list on the demo database.
#include "ClavesAutorizaApp.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "FrmClavesAutoriza.h"
#include "RequestQuery.h"
#include "ScriptedOperator.h"
#include "Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <time.h>

namespace {

constexpr int Requests = 200000;

struct Fixture
{
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;

    // Days grouped: the requests of a day one after another, as the stations write them.
    // Interleaved: consecutive requests a year apart, as a table filled in bulk may return them.
    explicit Fixture(bool interleaved)
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("BENCH.db"))).constData(), &raw);
        sqlite3_exec(
            raw,
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE MA_CLAVEPIN (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO varchar(30), "
            "FECHASOLICITUD datetime NOT NULL, HORASOLICITUD datetime, MOTIVO char(2) NOT NULL, "
            "MENSAJE_1 varchar(255), MENSAJE_2 varchar(255), AUTORIZADO int NOT NULL DEFAULT 0, "
            "CUENTA varchar(20), TC varchar(5), IdComprobante varchar(20), Hora datetime, Caja varchar(10));"
            "CREATE TABLE MA_CUENTAS (CODIGO varchar(20) PRIMARY KEY, DESCRIPCION varchar(60));",
            nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 0; c < 500; ++c) {
            const QByteArray sql = "INSERT INTO MA_CUENTAS VALUES ('C" + QByteArray::number(c) +
                                   "', 'Cliente " + QByteArray::number(c) + "')";
            sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            raw,
            "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
            "AUTORIZADO, CUENTA, TC, IdComprobante, Hora) VALUES (?, ?, ?, ?, ?, 1, ?, 'FCA', ?, ?)",
            -1, &st, nullptr);
        const QDate first(2020, 1, 1);
        const char *motives[] = {"00", "01", "02", "10"};
        constexpr int Days = 1000;
        for (int i = 0; i < Requests; ++i) {
            const int day = interleaved ? int((qint64(i) * 367) % Days) : i / (Requests / Days);
            const QDateTime moment(first.addDays(day), QTime(8, 0).addSecs((i * 7) % 36000));
            const QByteArray at = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            const QByteArray dayText = moment.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            const QByteArray answered =
                moment.addSecs(90).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            const QByteArray user = "CAJERO" + QByteArray::number(i % 40);
            const QByteArray message = "Factura " + QByteArray::number(i) + " bloqueada por el puesto";
            const QByteArray account = "C" + QByteArray::number(i % 500);
            const QByteArray number = "0001-" + QByteArray::number(10000000 + i);
            sqlite3_bind_text(st, 1, user.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, dayText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, at.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, motives[i % 4], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, message.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, account.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, answered.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);

        db = std::make_unique<DB_Dll>(op);
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("BENCH");
        db->gUsuario = QStringLiteral("SUPERVISOR");
        db->OpenServerADODB(false, 3, QString(), false, false);
    }

    static RequestFilter wide()
    {
        return {QStringLiteral("01/01/1900"), QStringLiteral("31/12/2999"), QString(), false};
    }
};

Fixture &fixture(bool interleaved)
{
    static std::unique_ptr<Fixture> f;
    static int which = -1;
    if (which != int(interleaved)) {
        f.reset();
        f = std::make_unique<Fixture>(interleaved);
        which = int(interleaved);
    }
    return *f;
}

// The floor: the list's statement through a forward-only result set, every column the list shows
// read as a value.
void resultSetRead(benchmark::State &state)
{
    Fixture &f = fixture(state.range(0));
    for (auto _ : state) {
        Recordset rs;
        QString sql = RequestQuery::listStatement(Fixture::wide());
        f.db->AbrirRecordset(sql, rs);
        const DbRequestStore::ListColumns c(rs);
        const int columns[] = {c.id,     c.autorizado, c.horaSolicitud, c.fechaSolicitud,
                               c.motivo, c.tc,         c.idComprobante, c.usuario,
                               c.hora,   c.cuenta,     c.nombre};
        int rows = 0;
        while (!rs.eof()) {
            for (int i : columns)
                benchmark::DoNotOptimize(rs.value(i));
            ++rows;
            rs.moveNext();
        }
        f.db->CierraRecordset(rs);
        if (rows != Requests)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(resultSetRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The thread's CPU time: on a shared machine the wall clock also counts other programs' turns.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Cargar in the shown window: "&Actualizar" with the filter above. maxGapMs is the longest the
// window went without handling its events (a zero-time timer stands for the person), in wall and
// in CPU time.
void cargar(benchmark::State &state)
{
    Fixture &f = fixture(state.range(0));
    DbRequestStore store(*f.db, f.op);
    FrmClavesAutoriza w(store, f.op, {});
    w.show();
    QCoreApplication::processEvents();
    w.findChild<QLineEdit *>(QStringLiteral("TxtFields_0"))->setText(Fixture::wide().fechaDesde);
    w.findChild<QLineEdit *>(QStringLiteral("TxtFields_1"))->setText(Fixture::wide().fechaHasta);
    w.findChild<QCheckBox *>(QStringLiteral("ChkPendiente"))->setChecked(false);
    qint64 maxGap = 0;
    qint64 maxCpuGap = 0;
    for (auto _ : state) {
        QElapsedTimer gap;
        gap.start();
        QTimer probe;
        probe.setInterval(0);
        qint64 cpuAt = threadCpuMs();
        QObject::connect(&probe, &QTimer::timeout, [&] {
            maxGap = qMax(maxGap, gap.restart());
            const qint64 cpu = threadCpuMs();
            maxCpuGap = qMax(maxCpuGap, cpu - cpuAt);
            cpuAt = cpu;
        });
        probe.start();
        gap.restart();
        cpuAt = threadCpuMs();
        w.Cargar();
        // Up to the window's next events, the list's last layout and paint included.
        QCoreApplication::processEvents();
        maxGap = qMax(maxGap, gap.elapsed());
        maxCpuGap = qMax(maxCpuGap, threadCpuMs() - cpuAt);
        probe.stop();
        if (w.model()->rowCount() != Requests)
            state.SkipWithError("wrong row count");
    }
    state.counters["maxGapMs"] = double(maxGap);
    state.counters["maxGapCpuMs"] = double(maxCpuGap);
}
BENCHMARK(cargar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A header click on the loaded list: the requests sorted by another column.
void headerSort(benchmark::State &state)
{
    Fixture &f = fixture(false);
    DbRequestStore store(*f.db, f.op);
    RequestListModel model;
    model.setRows(store.load(Fixture::wide()));
    int column = int(state.range(0));
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        model.sort(column, order);
    }
}
BENCHMARK(headerSort)
    ->Arg(RequestListModel::FechaHora)
    ->Arg(RequestListModel::Usuario)
    ->Arg(RequestListModel::Cuenta)
    ->Unit(benchmark::kMillisecond);

// The start-up on the demo database to a shown list: command line, connections, configuration,
// access-log row, skin and the first load.
void startupToList(benchmark::State &state)
{
    static QTemporaryDir demo;
    static bool made = false;
    if (!made) {
        QProcess make;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVSQL"), QStringLiteral(KVSQL_PATH));
        make.setProcessEnvironment(env);
        make.start(QStringLiteral("bash"),
                   {QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo"), demo.path()});
        made = make.waitForFinished(60000) && make.exitCode() == 0;
    }
    if (!made) {
        state.SkipWithError("could not make the demo database");
        return;
    }
    qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(demo.path()));
    qunsetenv("CLAVESAUTORIZA_DATA");
    for (auto _ : state) {
        ScriptedOperator op;
        ClavesAutorizaApp app(op, [] { throw ApplicationTerminated{}; });
        FrmClavesAutoriza &w =
            app.start(QStringLiteral("@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; @Password= ;"));
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.model()->rowCount());
    }
    qunsetenv("CLAVESAUTORIZA_HOME");
}
BENCHMARK(startupToList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
