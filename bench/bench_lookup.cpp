// The lookup list window over many rows: the raw C API read of the statement's texts (the floor),
// reading them through a result set, loading them into the window (statement to model ready), with
// and without ORDER BY, at 100,000 and 1,000,000 rows; type-ahead searches per column; and a
// lookup whose date column is grouped by day against one whose dates are scattered.
#include "DB_Dll.h"
#include "DbLookupStore.h"
#include "Lib_FrmCons3.h"
#include "LookupListModel.h"
#include "ScriptedOperator.h"
#include "TkFunctions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <time.h>

namespace {

QString statement(bool orderBy)
{
    return orderBy ? QStringLiteral("select Descripcion, Codigo, Importe from MA_MUCHAS order by Descripcion")
                   : QStringLiteral("select Descripcion, Codigo, Importe from MA_MUCHAS");
}

struct Fixture
{
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;
    QString file;
    int rows;

    explicit Fixture(int n) : rows(n)
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        file = dir.filePath(QStringLiteral("demo.db"));
        sqlite3 *s = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &s);
        sqlite3_exec(
            s,
            "CREATE TABLE MA_MUCHAS (Codigo VARCHAR(10), Descripcion VARCHAR(60), Importe NUMERIC(18,4));"
            "CREATE TABLE MA_FECHAS (Codigo VARCHAR(10), Alta datetime);"
            "CREATE TABLE MA_FECHAS_SUELTAS (Codigo VARCHAR(10), Alta datetime);"
            "BEGIN",
            nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, "INSERT INTO MA_MUCHAS VALUES (?, ?, ?)", -1, &st, nullptr);
        for (int i = 0; i < n; ++i) {
            const QByteArray code = QByteArray::number(i).rightJustified(7, '0');
            const QByteArray text = "Cuenta numero " + QByteArray::number((qint64(i) * 7919) % n);
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, text.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, i * 1.5);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Dates: the same 100,000 moments, grouped by day (a day's rows together) or scattered
        // over twenty years.
        for (const char *table : {"MA_FECHAS", "MA_FECHAS_SUELTAS"}) {
            const bool scattered = table[9] == '_';
            sqlite3_prepare_v2(s,
                               QByteArray("INSERT INTO ").append(table).append(" VALUES (?, ?)").constData(),
                               -1, &st, nullptr);
            const QDate first(2005, 1, 1);
            for (int i = 0; i < 100000; ++i) {
                const int day = scattered ? int((qint64(i) * 7919) % 7300) : i * 7300 / 100000;
                const QByteArray when = QDateTime(first.addDays(day), QTime(8, 0).addSecs(i % 36000))
                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                            .toUtf8();
                const QByteArray code = QByteArray::number(i).rightJustified(7, '0');
                sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, when.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(s);
        db = std::make_unique<DB_Dll>(op);
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("demo");
        db->gUsuario = QStringLiteral("jefe");
        db->OpenServerADODB(false, 3, QString(), false);
    }

    LookupServices services()
    {
        LookupServices s;
        s.store = std::make_shared<DbLookupStore>(*db);
        s.op = &op;
        s.programFolder = dir.path() + QLatin1Char('/');
        return s;
    }
};

Fixture &fixture(int rows)
{
    // One database at a time: a million rows take room.
    static std::unique_ptr<Fixture> f;
    if (!f || f->rows != rows) {
        f.reset();
        f = std::make_unique<Fixture>(rows);
    }
    return *f;
}

// The floor: the statement stepped with the SQLite C API, every value taken as the engine's text.
void BM_RawCApiRead(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QByteArray sql = statement(state.range(1)).toUtf8();
    sqlite3 *s = nullptr;
    sqlite3_open_v2(QFile::encodeName(f.file).constData(), &s, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, sql.constData(), -1, &st, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 3; ++i) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                bytes += sqlite3_column_bytes(st, i);
            }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(s);
    state.SetItemsProcessed(state.iterations() * f.rows);
}
BENCHMARK(BM_RawCApiRead)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The result set, every value as text through value().
void BM_ReadThroughRecordset(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        Recordset rs;
        f.db->AbrirRecordset(statement(state.range(1)), rs);
        qint64 chars = 0;
        const int n = rs.fieldCount();
        while (!rs.eof()) {
            for (int i = 0; i < n; ++i)
                chars += TkFunctions::NullToEmpty(rs.value(i)).size();
            rs.moveNext();
        }
        f.db->CierraRecordset(rs);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}
BENCHMARK(BM_ReadThroughRecordset)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

std::unique_ptr<Lib_FrmCons3> loaded(Fixture &f, const QString &sql)
{
    auto w = std::make_unique<Lib_FrmCons3>(f.services());
    w->SQL = sql;
    // As the query builder does: the list sorts itself unless the statement orders the rows.
    w->OrdenarPorLwv = !sql.contains(QLatin1String("order by"), Qt::CaseInsensitive);
    w->Load();
    return w;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The process's CPU time: the benchmark's own CPU time counts its thread only, not a worker's.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// Statement to model ready: columns, rows, the first sort when the statement has no ORDER BY.
// peakMiB: the most memory the load added to what the process held before it (the peak is
// reset first through /proc/self/clear_refs). allThreadsCpuMs: the CPU time of every thread of
// the process during a load (the search keys' worker among them), the mean per load.
void BM_LoadListWindow(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    double peak = 0, kept = 0, allCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const double before = statusMiB("VmRSS:");
        state.ResumeTiming();
        const double cpuAt = processCpuMs();
        auto w = loaded(f, statement(state.range(1)));
        allCpu += processCpuMs() - cpuAt;
        if (w->CantRegistros() != f.rows)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        peak = qMax(peak, statusMiB("VmHWM:") - before);
        kept = qMax(kept, statusMiB("VmRSS:") - before);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["peakMiB"] = peak;
    state.counters["keptMiB"] = kept;
    state.counters["allThreadsCpuMs"] = allCpu / double(qMax<qint64>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * f.rows);
}
BENCHMARK(BM_LoadListWindow)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The thread's CPU time: on a shared machine the wall clock also counts other programs' turns.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The load in a shown window, as a person meets it: maxGapMs is the longest the window went
// without handling its events (a zero-time timer stands for the person), in wall and CPU time,
// from the statement to the list sorted and painted.
void BM_LoadShownWindow(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    qint64 maxGap = 0, maxCpuGap = 0;
    for (auto _ : state) {
        auto w = std::make_unique<Lib_FrmCons3>(f.services());
        w->SQL = statement(state.range(1));
        w->OrdenarPorLwv = !state.range(1);
        w->show();
        QCoreApplication::processEvents();
        QElapsedTimer gap;
        qint64 cpuAt = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            maxGap = qMax(maxGap, gap.restart());
            const qint64 cpu = threadCpuMs();
            maxCpuGap = qMax(maxCpuGap, cpu - cpuAt);
            cpuAt = cpu;
        });
        probe.start();
        gap.start();
        cpuAt = threadCpuMs();
        w->Load();
        QCoreApplication::processEvents();
        maxGap = qMax(maxGap, gap.elapsed());
        maxCpuGap = qMax(maxCpuGap, threadCpuMs() - cpuAt);
        probe.stop();
        if (w->CantRegistros() != f.rows)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["maxGapMs"] = double(maxGap);
    state.counters["maxGapCpuMs"] = double(maxCpuGap);
}
BENCHMARK(BM_LoadShownWindow)->ArgsProduct({{1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Searched texts whose first match lies near the end of the list: the whole column is looked at.
QString wantedIn(int column, int rows)
{
    if (column == 0)
        return QStringLiteral("cuenta numero %1").arg(rows - 1);
    if (column == 1)
        return QString::number(rows - 2).rightJustified(7, u'0');
    return QString::number(qint64(rows - 3) * 3 / 2);
}

// The first search in a column after a load, once the window has been idle for as long as
// it takes a person to start typing (the window prepares the columns then, in short steps).
void BM_TypeAheadFirst(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const int column = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = loaded(f, statement(false));
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 1500)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->Busqueda(column, wantedIn(column, f.rows)));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeAheadFirst)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same right after the load, before the window had any idle moment: the search builds what
// it needs itself.
void BM_TypeAheadFirstNoIdle(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const int column = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = loaded(f, statement(false));
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->Busqueda(column, wantedIn(column, f.rows)));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeAheadFirstNoIdle)
    ->ArgsProduct({{100000, 1000000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Later searches in a column.
void BM_TypeAheadLater(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const int column = int(state.range(1));
    auto w = loaded(f, statement(false));
    const QString wanted = wantedIn(column, f.rows);
    w->Busqueda(column, wanted);
    for (auto _ : state)
        benchmark::DoNotOptimize(w->Busqueda(column, wanted));
}
BENCHMARK(BM_TypeAheadLater)->ArgsProduct({{1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A 100,000-row lookup with a date column, grouped by day or scattered over twenty years.
void BM_LoadDates(benchmark::State &state)
{
    Fixture &f = fixture(100000);
    const QString sql = state.range(0) ? QStringLiteral("select Codigo, Alta from MA_FECHAS_SUELTAS")
                                       : QStringLiteral("select Codigo, Alta from MA_FECHAS");
    for (auto _ : state) {
        auto w = loaded(f, sql);
        if (w->CantRegistros() != 100000)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
