#pragma once

#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "MobileSchema.h"
#include "MobileService.h"
#include "PairingCodes.h"
#include "ServiceCertificate.h"
#include "ServiceOperator.h"

#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// What the service's tests share: the demo database in a temporary folder, the service on
// loopback with TLS, and a client that speaks raw HTTP so it can send what no browser would.
namespace MobileFixture {

// Runs scripts/make-demo with `arguments` (a folder, or --postgres and a data source); "" when it
// worked.
inline QString makeDemo(const QStringList &arguments)
{
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVSQL"), QStringLiteral(KVSQL_PATH));
    make.setProcessEnvironment(env);
    make.start(QStringLiteral("bash"),
               QStringList{QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo")} + arguments);
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        return QString::fromLocal8Bit(make.readAllStandardError()) + QStringLiteral(" (make-demo failed)");
    return {};
}

// A database object on the demo, as a supervisor's program opens it: the embedded one, or the
// PostgreSQL demo through a data source.
inline std::unique_ptr<DB_Dll> openDemo(Operator &op, const QString &server = QStringLiteral("SQLITE"))
{
    auto db = std::make_unique<DB_Dll>(op);
    db->gServidor = server;
    db->gDBName = QStringLiteral("VENTAS");
    db->gUsuario = QStringLiteral("SUPERVISOR");
    db->gUserPassWord = QStringLiteral("x");
    db->OpenServerADODB(false, 3, QString(), true, false);
    return db;
}

struct Reply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// Sends `raw` over TLS and reads until the service closes the connection (or `ms` pass).
inline Reply send(quint16 port, const QByteArray &raw, int ms = 10000)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QSslSocket::encrypted, [&] { socket.write(raw); });
    QObject::connect(&socket, &QSslSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError || e == QAbstractSocket::ConnectionRefusedError)
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    loop.exec();
    Reply r;
    r.closed = socket.state() == QAbstractSocket::UnconnectedState;
    received += socket.readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    r.head = end < 0 ? received : received.left(end);
    r.body = end < 0 ? QByteArray() : received.mid(end + 4);
    if (r.head.startsWith("HTTP/1.1 "))
        r.status = r.head.mid(9, 3).toInt();
    return r;
}

inline QByteArray origin(quint16 port)
{
    return "https://127.0.0.1:" + QByteArray::number(port);
}

// A request as the page sends it: same origin, JSON body, the device's cookie when given.
inline QByteArray request(quint16 port, const QByteArray &method, const QByteArray &path,
                          const QByteArray &cookie = {}, const QByteArray &json = {},
                          const QByteArray &extraHeaders = {})
{
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + QByteArray(MobileService::CookieSecure) + '=' + cookie + "\r\n";
    if (method == "POST")
        r += "Origin: " + origin(port) +
             "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) +
             "\r\n";
    r += extraHeaders + "\r\n" + json;
    return r;
}

// The device token from a pairing reply's Set-Cookie; empty when there is none.
inline QByteArray tokenFrom(const Reply &reply)
{
    const QByteArray marker = "Set-Cookie: " + QByteArray(MobileService::CookieSecure) + '=';
    const qsizetype at = reply.head.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    return reply.head.mid(start, reply.head.indexOf(';', start) - start);
}

} // namespace MobileFixture
