// One poll of the new-request notice over 50,000 requests on the embedded engine: the light
// summary of today's pending requests, through the same path the window's poll takes.
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "ScriptedOperator.h"
#include "SqliteProvider.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int Requests = 50000;
constexpr int Days = 100;

struct Fixture
{
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;
    std::unique_ptr<DbRequestStore> store;
    RequestFilter today;
    RequestFilter everything;
    qint32 lastId = 0;

    // `pendingEvery`: one request in so many is still pending.
    explicit Fixture(int pendingEvery)
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        sqlite3 *created = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &created);
        sqlite3_exec(created, "PRAGMA user_version = 1", nullptr, nullptr,
                     nullptr); // an empty file is no database
        sqlite3_close(created);
        db = std::make_unique<DB_Dll>(op);
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("VENTAS");
        db->gUsuario = QStringLiteral("SUPERVISOR");
        db->OpenServerADODB(false, 3, QString(), false);

        // The demo schema, with the provider's collation and functions, as make-demo builds it.
        sqlite3 *s = static_cast<SqliteProvider *>(db->gCnn().provider())->handle();
        QFile schema(QStringLiteral(PROJECT_SOURCE_DIR "/data/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        sqlite3_exec(s, schema.readAll().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(s, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            s,
            "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
            "AUTORIZADO) VALUES (?, ?, ?, '00', 'Ticket', ?)",
            -1, &st, nullptr);
        const QDate first = QDate::currentDate().addDays(1 - Days);
        for (int i = 0; i < Requests; ++i) {
            // Oldest first, as the stations insert them: today holds the last hundredth.
            const QDate day = first.addDays(qint64(i) * Days / Requests);
            const QByteArray when =
                (day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:00")
                                                                  .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                                                                  .arg(i % 60, 2, 10, QLatin1Char('0')))
                    .toLatin1();
            const QByteArray user = "CAJA" + QByteArray::number(i % 40);
            sqlite3_bind_text(st, 1, user.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, when.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, when.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, i % pendingEvery == 0 ? 0 : 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr);
        lastId = Requests;

        store = std::make_unique<DbRequestStore>(*db, op);
        today.fechaDesde = today.fechaHasta = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        everything.fechaDesde = first.toString(QStringLiteral("dd/MM/yyyy"));
        everything.fechaHasta = today.fechaHasta;
    }
};

Fixture &fixture(int pendingEvery)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto &f = fixtures[pendingEvery];
    if (!f)
        f = std::make_unique<Fixture>(pendingEvery);
    return *f;
}

// One poll of the list's filter; `arrived` requests came after the list was loaded.
void poll(benchmark::State &state, bool wholeRange, int arrived)
{
    Fixture &f = fixture(int(state.range(0)));
    const RequestFilter &filter = wholeRange ? f.everything : f.today;
    qint64 found = 0;
    for (auto _ : state) {
        const auto summary = f.store->pendingSummary(filter, f.lastId - arrived);
        if (!summary)
            state.SkipWithError("the poll failed");
        else
            found = summary->count;
        benchmark::DoNotOptimize(found);
    }
    state.counters["nuevas"] = double(found);
}

// The usual case: today's range, one request in ten still pending, nothing new.
void BM_PollNothingNew(benchmark::State &state)
{
    poll(state, false, 0);
}
// Ten requests arrived since the list was loaded.
void BM_PollTenNew(benchmark::State &state)
{
    poll(state, false, 10);
}
// A range over all 50,000 requests; with range 1 every one of them is still pending.
void BM_PollWholeRange(benchmark::State &state)
{
    poll(state, true, 10);
}

} // namespace

BENCHMARK(BM_PollNothingNew)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollTenNew)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollWholeRange)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
