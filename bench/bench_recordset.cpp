// Reading a lookup-shaped table through a forward-only result set, against stepping the same
// statement with SQLite's C API. The result set should cost at most 1.3 times the raw read.
#include "Connection.h"
#include "Recordset.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 100000;
const char *const Query =
    "SELECT CODIGO, DESCRIPCION, PRECIO, STOCK, FECHAALTA FROM MA_LOOKUP ORDER BY CODIGO";

struct Fixture
{
    QTemporaryDir dir;
    QString path;

    Fixture()
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        path = dir.filePath(QStringLiteral("BENCH.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE MA_LOOKUP (CODIGO varchar(13) PRIMARY KEY, "
                     "DESCRIPCION varchar(60), PRECIO money, STOCK decimal(18,4), FECHAALTA datetime)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO MA_LOOKUP VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
        const QDateTime base(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 0; i < Rows; ++i) {
            const QByteArray code = QByteArray::number(7790000000000LL + i);
            const QByteArray description = "Artículo de prueba número " + QByteArray::number(i);
            const QByteArray date =
                base.addSecs(i * 61LL).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, description.constData(), int(description.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, 100.0 + i % 997);
            sqlite3_bind_double(st, 4, i % 113);
            sqlite3_bind_text(st, 5, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The raw read: step and take every column with the C API as the engine holds it (text pointers
// and numbers), nothing converted. This is the floor any layer above SQLite is measured against.
void rawSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(fixture().path).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, Query, -1, &st, nullptr);
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The raw read a Qt program would write: texts become QString (the date stays text, as Qt's own
// SQLite driver leaves it), numbers double. This is the comparison the result set is held to.
void rawSqliteQt(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(fixture().path).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto text = [](sqlite3_stmt *st, int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    };
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, Query, -1, &st, nullptr);
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString code = text(st, 0);
            const QString description = text(st, 1);
            const double price = sqlite3_column_double(st, 2);
            const double stock = sqlite3_column_double(st, 3);
            const QString date = text(st, 4);
            benchmark::DoNotOptimize(code);
            benchmark::DoNotOptimize(description);
            benchmark::DoNotOptimize(price);
            benchmark::DoNotOptimize(stock);
            benchmark::DoNotOptimize(date);
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void recordset(benchmark::State &state)
{
    Connection cnn;
    cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =BENCH;UId=sa;Pwd=;"));
    for (auto _ : state) {
        Recordset rs;
        rs.open(QString::fromLatin1(Query), cnn);
        qint64 rows = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant code = rs.value(0);
            const QVariant description = rs.value(1);
            const QVariant price = rs.value(2);
            const QVariant stock = rs.value(3);
            const QVariant date = rs.value(4);
            benchmark::DoNotOptimize(code);
            benchmark::DoNotOptimize(description);
            benchmark::DoNotOptimize(price);
            benchmark::DoNotOptimize(stock);
            benchmark::DoNotOptimize(date);
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The same read through valueRefs: texts (the date's ISO text too) as views into the engine's row,
// numbers as the engine holds them; the same work as the raw read, through the component. This
// is the reading the 1.3x target applies to; `recordset` above is the convenient one.
void recordsetRef(benchmark::State &state)
{
    Connection cnn;
    cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =BENCH;UId=sa;Pwd=;"));
    for (auto _ : state) {
        Recordset rs;
        rs.open(QString::fromLatin1(Query), cnn);
        qint64 rows = 0;
        FieldRef row[5];
        for (; !rs.eof(); rs.moveNext()) {
            rs.valueRefs(row);
            benchmark::DoNotOptimize(row[0].utf8View().data());
            benchmark::DoNotOptimize(row[1].utf8View().data());
            benchmark::DoNotOptimize(row[2].toReal());
            benchmark::DoNotOptimize(row[3].toReal());
            benchmark::DoNotOptimize(row[4].utf8View().data());
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(rawSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(rawSqliteQt)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(recordset)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(recordsetRef)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    fixture(); // the table is built before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
