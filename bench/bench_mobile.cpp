// The shop-floor service as a phone sees it, with the service running as its own process (kvmovil,
// TLS, demo database) and a sales station inserting on its own connection:
//   BM_ListFetch           the floor: one read of today's list by a paired page
//   BM_InsertToPage/<ms>   a station's insert until the page, told by its event stream, has read a
//                          list holding the request; <ms> is the service's poll period
//   BM_IdlePages/<n>       <n> paired pages connected and idle for a minute: the service's CPU and
//                          resident memory (n = 0 is the floor)
#include "Connection.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>

namespace {

// The connection line given first to both kvmovil runs: the serving process and the one asked for
// a pairing code.
const QString Line = QStringLiteral("@Server=SQLITE;@DbName=VENTAS;@Usuario=SUPERVISOR;@Password=;");

// A page's connection: TLS, the device's cookie, raw HTTP.
class PageClient
{
public:
    // An empty cookie leaves the Cookie header out, as the pairing client in Service needs before
    // it has one.
    PageClient(quint16 port, QByteArray cookie) : m_port(port), m_cookie(std::move(cookie)) {}

    QByteArray get(const QByteArray &path)
    {
        // Each call opens its own TLS connection; the reply is whatever arrived by the time the
        // service closed it or waitFor gave up.
        return exchange("GET " + path + " HTTP/1.1\r\n" + headers() + "\r\n");
    }
    QByteArray post(const QByteArray &path, const QByteArray &json)
    {
        // Content-Length counts the JSON's bytes; the Origin names the same host and port the
        // request goes to.
        return exchange("POST " + path + " HTTP/1.1\r\n" + headers() +
                        "Origin: https://127.0.0.1:" + QByteArray::number(m_port) +
                        "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(json.size()) + "\r\n\r\n" + json);
    }
    // Opens the event stream; returns once its headers arrived.
    void openStream()
    {
        // The stream socket lives in the client so it stays open between calls; the request is
        // written only once the TLS handshake is done.
        m_stream = std::make_unique<QSslSocket>();
        m_stream->setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(m_stream.get(), &QSslSocket::encrypted,
                         [this] { m_stream->write("GET /api/eventos HTTP/1.1\r\n" + headers() + "\r\n"); });
        QObject::connect(m_stream.get(), &QSslSocket::readyRead, [this] { m_events += m_stream->readAll(); });
        m_stream->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        // The blank line ends the stream's response headers; clearing them leaves m_events holding
        // only events for nextEvent to look for.
        waitFor([this] { return m_events.contains("\r\n\r\n"); });
        m_events.clear();
    }
    // Waits for the next "solicitudes" event of the stream.
    bool nextEvent(int ms = 10000)
    {
        // Clearing after the wait folds events that arrived together into one, so the next call
        // waits for a newer event.
        const bool got = waitFor([this] { return m_events.contains("event: solicitudes"); }, ms);
        m_events.clear();
        return got;
    }
    void clearEvents() { m_events.clear(); }

    // Polls done() every 5 ms until it holds or ms have passed, and returns its last value, so a
    // timeout gives false. With a condition that never holds it serves as a sleep that keeps the
    // event loop running.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        // Sleeps in the event loop between checks, so the bench's own CPU stays off the service's.
        if (done())
            return true;
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(5);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

private:
    QByteArray headers() const
    {
        QByteArray h = "Host: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n";
        // The cookie name matches the one Service cuts out of the pairing reply.
        if (!m_cookie.isEmpty())
            h += "Cookie: __Host-kvmovil=" + m_cookie + "\r\n";
        return h;
    }
    QByteArray exchange(const QByteArray &raw)
    {
        // VerifyNone accepts the service's certificate without checking it; the socket lives only
        // for this one exchange.
        QSslSocket s;
        s.setPeerVerifyMode(QSslSocket::VerifyNone);
        QByteArray got;
        bool closed = false;
        QObject::connect(&s, &QSslSocket::encrypted, [&] { s.write(raw); });
        QObject::connect(&s, &QSslSocket::readyRead, [&] { got += s.readAll(); });
        QObject::connect(&s, &QSslSocket::disconnected, [&] { closed = true; });
        s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        waitFor([&] { return closed; });
        // The last readAll picks up bytes still buffered when the disconnect was signalled.
        return got + s.readAll();
    }

    quint16 m_port;
    QByteArray m_cookie;
    std::unique_ptr<QSslSocket> m_stream;
    QByteArray m_events;
};

// The demo database and kvmovil serving it with a given poll period.
struct Service
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    QByteArray cookie;
    std::unique_ptr<Connection> station;

    // Both variables point at the temporary folder, where make-demo builds the database the
    // service and the station open.
    explicit Service(int periodMs)
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        QProcess make;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVSQL"), QStringLiteral(KVSQL_PATH));
        make.setProcessEnvironment(env);
        make.start(QStringLiteral("bash"),
                   {QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo"), dir.path()});
        make.waitForFinished(120000);
        // Listening on port 0 lets the system pick a free local port; the probe closes it again so
        // kvmovil can bind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        const QStringList common{QStringLiteral("--direccion"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("--puerto"), QString::number(port)};
        process.start(QStringLiteral(KVMOVIL_PATH),
                      QStringList{Line, QStringLiteral("--escuchar"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--periodo"), QString::number(periodMs)} +
                          common);
        // The serving process's first output is taken as the sign it is up before the code run and
        // the pairing.
        process.waitForReadyRead(30000);
        QProcess code;
        code.start(QStringLiteral(KVMOVIL_PATH), QStringList{Line, QStringLiteral("--codigo")} + common);
        code.waitForFinished(30000);
        // The pairing code is the first output line of the code run, past its first seven
        // characters.
        const QByteArray codeText = code.readAllStandardOutput().split('\n').first().mid(7);
        PageClient pairing(port, {});
        const QByteArray reply =
            pairing.post("/api/emparejar", "{\"codigo\":\"" + codeText + "\",\"nombre\":\"Banco\"}");
        // 15 is the length of "__Host-kvmovil=", so the cookie is the text from there to the next
        // ';'.
        const qsizetype at = reply.indexOf("__Host-kvmovil=") + 15;
        cookie = reply.mid(at, reply.indexOf(';', at) - at);
        // The station connects on its own, as CAJERO1, apart from the service.
        station = std::make_unique<Connection>();
        station->open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =VENTAS;UId=CAJERO1;Pwd=;"));
    }
    ~Service()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
    // A request as a station leaves it; its ID.
    qint32 insert()
    {
        // FECHASOLICITUD is today's date as yyyyMMdd, read with style 112; AUTORIZADO 0 leaves the
        // request unanswered.
        station->execute(
            QStringLiteral(
                "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
                "AUTORIZADO) VALUES ('CAJERO1', CONVERT(DATETIME, '%1', 112), GETDATE(), '02', "
                "'Banco', 0)")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        // The highest ID, read on the station's connection right after its insert, is taken as
        // this request's ID.
        Recordset rs = station->execute(QStringLiteral("SELECT MAX(ID) FROM MA_CLAVEPIN"));
        return rs.value(0).toInt();
    }
    // The service's CPU seconds so far and its resident memory in kB, from /proc.
    std::pair<double, double> usage() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        stat.open(QIODevice::ReadOnly);
        // Splitting after the last ')' keeps a command name with spaces from shifting the fields;
        // f[0] is then the state field, so f[11] and f[12] are the user and system clock ticks.
        const QList<QByteArray> f = stat.readAll().split(')').last().trimmed().split(' ');
        const double cpu = (f.value(11).toDouble() + f.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        status.open(QIODevice::ReadOnly);
        double rss = 0;
        // VmRSS is given in kB; the caller divides by 1024 for MB.
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toDouble();
        return {cpu, rss};
    }
};

void BM_ListFetch(benchmark::State &state)
{
    // A 1000 ms poll period; each fetch pays a full TLS handshake, since get opens a new
    // connection.
    Service service(1000);
    PageClient page(service.port, service.cookie);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.get("/api/solicitudes"));
}
BENCHMARK(BM_ListFetch)->Unit(benchmark::kMillisecond)->Iterations(30);

// The time runs from before the insert until a list read after an event holds the new ID; lists
// read after events without it keep the loop going, and an event wait that times out ends it with
// the request unseen.
void BM_InsertToPage(benchmark::State &state)
{
    const int period = int(state.range(0));
    Service service(period);
    PageClient page(service.port, service.cookie);
    page.openStream();
    QElapsedTimer clock;
    double worst = 0;
    for (auto _ : state) {
        page.clearEvents();
        clock.start();
        const qint32 id = service.insert();
        bool seen = false;
        while (!seen && page.nextEvent())
            seen = page.get("/api/solicitudes").contains("\"id\":" + QByteArray::number(id) + ',');
        const double seconds = clock.nsecsElapsed() / 1e9;
        worst = std::max(worst, seconds);
        // Manual time, so the sleep that follows is not counted.
        state.SetIterationTime(seconds);
        if (!seen)
            state.SkipWithError("the request never reached the page");
        // The next insert lands at a random point of the period, as a station's would.
        PageClient::waitFor([] { return false; }, int(std::rand() % period));
    }
    state.counters["worst_s"] = worst;
}
BENCHMARK(BM_InsertToPage)
    ->Arg(1000)
    ->Arg(250)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_IdlePages(benchmark::State &state)
{
    const int pages = int(state.range(0));
    Service service(1000);
    std::vector<std::unique_ptr<PageClient>> clients;
    for (auto _ : state) {
        // The clients stay in the vector through the minute so their streams stay open.
        const auto [cpuBefore, rssBefore] = service.usage();
        for (int i = 0; i < pages; ++i) {
            clients.push_back(std::make_unique<PageClient>(service.port, service.cookie));
            clients.back()->openStream();
        }
        const auto [cpuOpen, rssOpen] = service.usage();
        PageClient::waitFor([] { return false; }, 60000);
        const auto [cpuAfter, rssAfter] = service.usage();
        // CPU seconds over the idle minute as a share of it: 0.6 s gives 1 percent.
        state.counters["cpu_percent_idle_minute"] = 100.0 * (cpuAfter - cpuOpen) / 60.0;
        state.counters["rss_MB"] = rssAfter / 1024.0;
        state.counters["rss_MB_before_pages"] = rssBefore / 1024.0;
        // The CPU the service spent while the pages paired streams opened, apart from the idle
        // minute.
        state.counters["cpu_s_to_open_pages"] = cpuOpen - cpuBefore;
    }
}
// One iteration, as it waits a full minute.
BENCHMARK(BM_IdlePages)->Arg(0)->Arg(50)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // A QCoreApplication suffices: the sockets, timers and event loops need one, and nothing is
    // shown.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
