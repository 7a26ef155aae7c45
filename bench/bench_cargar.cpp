// The request list of the startup window over 50,000 requests: loading it (the statement, every row
// read into the list model and sorted) against reading the same rows through a result set, which it
// should cost at most 1.5 times. Also the whole start-up to a shown list on the demo database.
#include "ClavesAutorizaApp.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "FrmClavesAutoriza.h"
#include "RequestQuery.h"
#include "ScriptedOperator.h"
#include "Session.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Requests = 50000;

struct Fixture {
    QTemporaryDir dir;
    ScriptedOperator op;
    DB_Dll db{op};

    Fixture()
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("BENCH.db"))).constData(), &raw);
        sqlite3_exec(raw,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE MA_CLAVEPIN (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO varchar(30), "
                     "FECHASOLICITUD datetime NOT NULL, HORASOLICITUD datetime, MOTIVO char(2) NOT NULL, "
                     "MENSAJE_1 varchar(255), MENSAJE_2 varchar(255), AUTORIZADO int NOT NULL DEFAULT 0, "
                     "CUENTA varchar(20), TC varchar(5), IdComprobante varchar(20), Hora datetime, Caja varchar(10));"
                     "CREATE TABLE MA_CUENTAS (CODIGO varchar(20) PRIMARY KEY, DESCRIPCION varchar(60));",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 0; c < 500; ++c) {
            const QByteArray sql = "INSERT INTO MA_CUENTAS VALUES ('C" + QByteArray::number(c) + "', 'Cliente " +
                                   QByteArray::number(c) + "')";
            sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
                           "AUTORIZADO, CUENTA, TC, IdComprobante) VALUES (?, ?, ?, ?, ?, 0, ?, 'FCA', ?)",
                           -1, &st, nullptr);
        const QDateTime start(QDate::currentDate(), QTime(0, 0));
        const char *motives[] = {"00", "01", "02", "10"};
        for (int i = 0; i < Requests; ++i) {
            const QByteArray user = "CAJERO" + QByteArray::number(i % 40);
            const QByteArray moment = start.addMSecs(qint64(i) * 1700).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            const QByteArray day = start.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            const QByteArray message = "Factura " + QByteArray::number(i) + " bloqueada por el puesto";
            const QByteArray account = "C" + QByteArray::number(i % 500);
            const QByteArray number = "0001-" + QByteArray::number(10000000 + i);
            sqlite3_bind_text(st, 1, user.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, day.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, moment.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, motives[i % 4], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, message.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, account.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);

        db.gServidor = QStringLiteral("SQLITE");
        db.gDBName = QStringLiteral("BENCH");
        db.gUsuario = QStringLiteral("SUPERVISOR");
        db.OpenServerADODB(false, 3, QString(), false, false);
    }

    RequestFilter today() const
    {
        const QString d = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        return {d, d, QString(), true};
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The floor: the list's statement through a forward-only result set, every column the list shows
// read as a value.
void resultSetRead(benchmark::State &state)
{
    Fixture &f = fixture();
    const char *columns[] = {"ID", "AUTORIZADO", "HORASOLICITUD", "FECHASOLICITUD", "MOTIVO", "TC",
                             "IdComprobante", "USUARIO", "Hora", "CUENTA", "nombre"};
    for (auto _ : state) {
        Recordset rs;
        QString sql = RequestQuery::listStatement(f.today());
        f.db.AbrirRecordset(sql, rs);
        int rows = 0;
        while (!rs.eof()) {
            for (const char *c : columns)
                benchmark::DoNotOptimize(rs.value(QLatin1String(c)));
            ++rows;
            rs.moveNext();
        }
        f.db.CierraRecordset(rs);
        if (rows != Requests)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(resultSetRead)->Unit(benchmark::kMillisecond);

// Cargar: the same rows into the list model, with their display texts and sort keys, sorted.
void cargar(benchmark::State &state)
{
    Fixture &f = fixture();
    DbRequestStore store(f.db, f.op);
    RequestListModel model;
    for (auto _ : state) {
        model.setRows(store.load(f.today()));
        if (model.rowCount() != Requests)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(cargar)->Unit(benchmark::kMillisecond);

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
        make.start(QStringLiteral("bash"), {QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo"), demo.path()});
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
        FrmClavesAutoriza &w = app.start(QStringLiteral("@server=SQLITE; @dbname= VENTAS; @usuario= SUPERVISOR; @Password= ;"));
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
