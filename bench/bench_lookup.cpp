// The lookup list window over many rows: reading them through a result set, loading them into the
// window (statement to model ready), and a type-ahead search over the loaded list.
#include "DB_Dll.h"
#include "Lib_FrmCons3.h"
#include "LookupListModel.h"
#include "ScriptedOperator.h"
#include "TkFunctions.h"

#include <QApplication>
#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 100000;
const QString Statement = QStringLiteral("select Descripcion, Codigo, Importe from MA_MUCHAS");

struct Fixture {
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;

    Fixture()
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        sqlite3 *s = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("demo.db"))).constData(), &s);
        sqlite3_exec(s, "CREATE TABLE MA_MUCHAS (Codigo VARCHAR(10), Descripcion VARCHAR(60), Importe NUMERIC(18,4));"
                        "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, "INSERT INTO MA_MUCHAS VALUES (?, ?, ?)", -1, &st, nullptr);
        for (int i = 0; i < Rows; ++i) {
            const QByteArray code = QByteArray::number(i).rightJustified(7, '0');
            const QByteArray text = "Cuenta numero " + QByteArray::number((i * 7919) % Rows);
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, text.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, i * 1.5);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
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
        s.db = db.get();
        s.op = &op;
        s.programFolder = dir.path() + QLatin1Char('/');
        return s;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The raw read: every row's values as text, as the window reads them.
void BM_ReadThroughRecordset(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        Recordset rs;
        f.db->AbrirRecordset(Statement, rs);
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
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadThroughRecordset)->Unit(benchmark::kMillisecond);

// The cheapest read that still makes every value's text: texts decoded from the engine's row into
// one reused buffer (valueRefs), other values through value(), as the window's loader does.
void BM_ReadTextsByReference(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<char16_t> buffer;
    for (auto _ : state) {
        Recordset rs;
        f.db->AbrirRecordset(Statement, rs);
        qint64 chars = 0;
        const int n = rs.fieldCount();
        std::vector<FieldRef> refs(static_cast<size_t>(n));
        while (!rs.eof()) {
            rs.valueRefs(refs);
            for (int i = 0; i < n; ++i) {
                const FieldRef &r = refs[size_t(i)];
                if (r.isText()) {
                    buffer.resize(size_t(qMax<qsizetype>(r.utf16Room(), 1)));
                    chars += r.toUtf16(buffer.data());
                } else {
                    chars += TkFunctions::NullToEmpty(rs.value(i)).size();
                }
            }
            rs.moveNext();
        }
        f.db->CierraRecordset(rs);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadTextsByReference)->Unit(benchmark::kMillisecond);

// Statement to model ready: columns, rows and the initial sort of the list window.
void BM_LoadListWindow(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto w = std::make_unique<Lib_FrmCons3>(f.services());
        w->SQL = Statement;
        w->OrdenarPorLwv = true;
        w->Load();
        if (w->CantRegistros() != Rows)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_LoadListWindow)->Unit(benchmark::kMillisecond);

// One type-ahead search whose match is near the end of the sorted list.
void BM_TypeAhead(benchmark::State &state)
{
    Fixture &f = fixture();
    Lib_FrmCons3 w(f.services());
    w.SQL = Statement;
    w.OrdenarPorLwv = true;
    w.Load();
    const QString wanted = QStringLiteral("cuenta numero 99999");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Busqueda(0, wanted));
}
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMillisecond);

// The same search over a column the list is not sorted by: a scan of the whole column.
void BM_TypeAheadUnsortedColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    Lib_FrmCons3 w(f.services());
    w.SQL = Statement;
    w.OrdenarPorLwv = true;
    w.Load();
    const QString wanted = QStringLiteral("0099999");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Busqueda(1, wanted));
}
BENCHMARK(BM_TypeAheadUnsortedColumn)->Unit(benchmark::kMillisecond);

// The first search of a column after a load, which also prepares the column for searching.
void BM_TypeAheadFirstInColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Lib_FrmCons3>(f.services());
        w->SQL = Statement;
        w->OrdenarPorLwv = true;
        w->Load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->Busqueda(1, QStringLiteral("0099999")));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeAheadFirstInColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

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
