#pragma once

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the program's tests share: the demo databases made by scripts/make-demo, and sales stations
// played by the station simulator (tools/kvestacion).
// The PostgreSQL tests need the test server (scripts/pg-test-server); without its data source they
// skip. QSKIP returns from the function it is written in, so this is a macro, not a helper.
#define REQUIRE_PG_SERVER(dsn)                                                                               \
    if ((dsn).isEmpty())                                                                                     \
    QSKIP("CLAVESAUTORIZA_PG_DSN is not set: no PostgreSQL test server (scripts/pg-test-server)")

namespace StationFixture {

// The PostgreSQL demo's main database on the test server's data source, as the supervisor.
inline QString postgresDemoConnection(const QString &dsn)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =VENTAS;UId=SUPERVISOR;Pwd=x;").arg(dsn);
}

// A widget of the window by its object name (the tests name only widgets the window has).
template <typename T> T *child(const QObject *window, const char *name)
{
    T *c = window->findChild<T *>(QLatin1String(name));
    Q_ASSERT(c);
    return c;
}

// Runs scripts/make-demo with `arguments` (a folder, or --postgres and a data source); "" when it
// worked, else what it wrote to its error output.
inline QString makeDemo(const QStringList &arguments)
{
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVSQL"), QStringLiteral(KVSQL_PATH));
    make.setProcessEnvironment(env);
    make.start(QStringLiteral("bash"),
               QStringList{QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo")} + arguments);
    if (!make.waitForFinished(120000))
        return QStringLiteral("make-demo did not finish");
    if (make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        return QString::fromLocal8Bit(make.readAllStandardError()) + QStringLiteral(" (make-demo failed)");
    return {};
}

// Starts a station that leaves a request for `usuario`; with `waitSeconds` it then waits that long
// for the supervisor's answer and prints it.
inline void startStation(QProcess &station, const QString &commandLine, const QString &usuario,
                         const QString &motivo, const QString &mensaje, int waitSeconds = 0)
{
    QStringList arguments{commandLine, QStringLiteral("--usuario"), usuario, QStringLiteral("--motivo"),
                          motivo,      QStringLiteral("--mensaje"), mensaje};
    if (waitSeconds > 0)
        arguments << QStringLiteral("--esperar") << QString::number(waitSeconds);
    station.start(QStringLiteral(KVESTACION_PATH), arguments);
}

// The ID of the request the station left, from its first line ("Solicitud <ID>"); 0 when it
// printed something else or nothing within `milliseconds`.
inline qint32 requestId(QProcess &station, int milliseconds = 30000)
{
    while (!station.canReadLine()) {
        if (!station.waitForReadyRead(milliseconds))
            return 0;
    }
    const QByteArray first = station.readLine().trimmed();
    return first.startsWith("Solicitud ") ? first.mid(10).toInt() : 0;
}

// A station that only leaves a request; its ID, or 0 when it failed.
inline qint32 stationRequest(const QString &commandLine, const QString &usuario, const QString &motivo,
                             const QString &mensaje)
{
    QProcess station;
    startStation(station, commandLine, usuario, motivo, mensaje);
    if (!station.waitForFinished(30000) || station.exitCode() != 0)
        return 0;
    return requestId(station, 0);
}

} // namespace StationFixture
