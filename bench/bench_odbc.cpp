// Reading 100,000 rows through the ODBC provider against psql writing them to /dev/null, on the
// PostgreSQL test server (run under scripts/pg-test-server; without CLAVESAUTORIZA_PG_DSN the
// benchmarks skip).
#include "Connection.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

QString dsn()
{
    return qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
}

// The rows typed as the demo tables type them (varchar, numeric, timestamp), so that the
// provider's block fetch is what is measured.
const char *TypedQuery =
    "SELECT CAST(n AS int) AS ID, CAST('Artículo ' || n AS varchar(60)) AS DESCRIPCION, "
    "CAST(n * 1.25 AS numeric(19,4)) AS PRECIO, LOCALTIMESTAMP AS ALTA FROM generate_series(1, 100000) AS n";

bool openServer(benchmark::State &state, Connection &cnn)
{
    if (dsn().isEmpty()) {
        state.SkipWithError("CLAVESAUTORIZA_PG_DSN is not set (scripts/pg-test-server)");
        return false;
    }
    cnn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=SUPERVISOR;Pwd=x;")
                 .arg(dsn(), qEnvironmentVariable("CLAVESAUTORIZA_PG_DATABASE", QStringLiteral("kvprueba"))));
    return true;
}

// Every value as a QVariant: the convenient reading.
void BM_OdbcProvider(benchmark::State &state)
{
    Connection cnn;
    if (!openServer(state, cnn))
        return;
    for (auto _ : state) {
        auto cursor = cnn.executeCursor(QString::fromUtf8(TypedQuery));
        qint64 rows = 0;
        while (cursor->fetch()) {
            for (int i = 0; i < 4; ++i)
                benchmark::DoNotOptimize(cursor->value(i));
            ++rows;
        }
        if (rows != 100000)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_OdbcProvider)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// As a reader of many rows reads them (a list loading a result): a forward-only result set, the
// row's references in one call (texts as views into the driver's block, numbers as bound), and
// the date, which has no cheap form on this engine, as a value. This is the reading the target
// against psql applies to; every column is read and available as a value.
void BM_OdbcProviderRefs(benchmark::State &state)
{
    Connection cnn;
    if (!openServer(state, cnn))
        return;
    for (auto _ : state) {
        Recordset rs;
        rs.open(QString::fromUtf8(TypedQuery), cnn);
        qint64 rows = 0;
        FieldRef row[4];
        for (; !rs.eof(); rs.moveNext()) {
            rs.valueRefs(row);
            benchmark::DoNotOptimize(row[0].toInteger());
            benchmark::DoNotOptimize(row[1].utf16View().data());
            benchmark::DoNotOptimize(row[2].toReal());
            const QVariant alta = rs.value(3);
            benchmark::DoNotOptimize(alta);
            ++rows;
        }
        if (rows != 100000)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_OdbcProviderRefs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_PsqlToDevNull(benchmark::State &state)
{
    const QString psql = qEnvironmentVariable("CLAVESAUTORIZA_PG_PSQL");
    if (dsn().isEmpty() || psql.isEmpty()) {
        state.SkipWithError("CLAVESAUTORIZA_PG_DSN is not set (scripts/pg-test-server)");
        return;
    }
    const QString command =
        psql + QStringLiteral(" -d %1 -A -t -c \"%2\" > /dev/null")
                   .arg(qEnvironmentVariable("CLAVESAUTORIZA_PG_DATABASE", QStringLiteral("kvprueba")),
                        QString::fromUtf8(TypedQuery));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) != 0)
            state.SkipWithError("psql failed");
    }
}
BENCHMARK(BM_PsqlToDevNull)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
