/*
 * Drives MobileService end to end over TLS on loopback with hand-built HTTP requests from the
 * MobileFixture helpers. After each request it checks the status code, the stored request row and
 * the answer log. Setup makes the demo, ensures the tables and creates a certificate and key for
 * 127.0.0.1. It then starts one shared service with limits of 1000 per minute; flood starts a
 * second one with small limits. The operator and every service started here append to logged,
 * which tests read through logged.last(). newRequest, pairDevice and answerBody supply the fresh
 * request, device token and JSON body most slots need.
 */
#include "AnswerLog.h"
#include "DeviceRegistry.h"
#include "MobileFixture.h"
#include "RequestQuery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace MobileFixture;

// The service on loopback over TLS, attacked the ways a shop's network allows: nothing reaches the
// requests without a paired device, and nothing is stored wrongly.
class TestMobileService : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled by the operator and by each service's log callback. Tests only inspect the last
    // entry, so what matters is which line came most recently.
    QStringList logged;
    std::unique_ptr<ServiceOperator> op;
    std::unique_ptr<DB_Dll> db;
    std::unique_ptr<DbRequestStore> store;
    std::unique_ptr<MobileService> service;
    ServiceCertificate certificate;
    quint16 port = 0;

    // Returns nullptr when listen reports an error, so callers must QVERIFY the result. Port 0
    // lets the system choose.
    std::unique_ptr<MobileService> startService(MobileService::Settings settings = {})
    {
        auto s = std::make_unique<MobileService>(*db, *store, settings);
        s->log = [this](const QString &line) { logged.append(line); };
        const QString error = s->listen(QHostAddress::LocalHost, 0, &certificate);
        return error.isEmpty() ? std::move(s) : nullptr;
    }
    // Pairs through the HTTP endpoint rather than the registry, so the service's pairing path and
    // its per-minute counter are exercised. Returns an empty token when the pairing is refused.
    QByteArray pairDevice(const QString &nombre, quint16 onPort)
    {
        const QString code = PairingCodes(*db).create(QStringLiteral("SUPERVISOR"));
        const QByteArray body = QJsonDocument(QJsonObject{{"codigo", code}, {"nombre", nombre}}).toJson();
        return tokenFrom(send(onPort, request(onPort, "POST", "/api/emparejar", {}, body)));
    }
    // A new pending request of today; its ID.
    qint32 newRequest()
    {
        // Formatted as yyyy-MM-dd HH:mm:ss, the shape CONVERT style 120 parses, so the request is
        // dated today.
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        db->EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, "
                           "MENSAJE_1, AUTORIZADO) VALUES ('CAJERO1', CONVERT(DATETIME, '%1', 120), "
                           "CONVERT(DATETIME, '%1', 120), '02', 'Factura', 0)")
                .arg(now));
        // The table's maximum ID is taken as the row just inserted.
        return db->BuscaMaximo(QStringLiteral("MA_CLAVEPIN"), QStringLiteral("ID")).toInt();
    }
    std::optional<RequestDetail> stored(qint32 id) { return store->detail(id); }
    QByteArray answerBody(const QString &decision, const QString &reply)
    {
        return QJsonDocument(QJsonObject{{"decision", decision}, {"respuesta", reply}})
            .toJson(QJsonDocument::Compact);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("CLAVESAUTORIZA_HOME", dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", dir.path().toUtf8());
        QCOMPARE(makeDemo({dir.path()}), QString());
        op = std::make_unique<ServiceOperator>([this](const QString &line) { logged.append(line); });
        db = openDemo(*op);
        QVERIFY(db->gOpenFlag);
        QCOMPARE(MobileSchema::ensure(*db), QString());
        QCOMPARE(MobileSchema::replyLength(*db), 255);
        certificate = ServiceCertificate::loadOrCreate(
            dir.filePath("kvmovil.crt"), dir.filePath("kvmovil.key"), {QStringLiteral("127.0.0.1")});
        QVERIFY2(certificate.isValid(), qPrintable(certificate.error));
        // The comparison is exact: the key must carry only the owner's read and write bits, and
        // any group or other bit fails it.
        QVERIFY(QFile::permissions(dir.filePath("kvmovil.key")) ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        store = std::make_unique<DbRequestStore>(*db, *op);
        // One address plays every client here: the limits are for the flood test alone.
        MobileService::Settings generous;
        generous.pairingPerMinute = generous.refusedPerMinute = generous.answersPerMinute = 1000;
        service = startService(generous);
        QVERIFY(service);
        port = service->port();
    }

    void withoutDevice_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("cookie");
        // A token that no device was ever given.
        const QByteArray forged = QByteArray(43, 'A');
        // Three cookie kinds times four protected endpoints make twelve rows. The answer path
        // keeps %1 for withoutDevice to fill with a real ID.
        for (const QByteArray &cookie : {QByteArray(), forged, QByteArray("x'; DROP TABLE MA_CLAVEPIN;--")}) {
            const QByteArray tag = cookie.isEmpty()   ? "no token"
                                   : cookie == forged ? "forged token"
                                                      : "SQL in token";
            QTest::newRow(tag + " list") << QByteArray("GET") << QByteArray("/api/solicitudes") << cookie;
            QTest::newRow(tag + " detail") << QByteArray("GET") << QByteArray("/api/solicitudes/1") << cookie;
            QTest::newRow(tag + " events") << QByteArray("GET") << QByteArray("/api/eventos") << cookie;
            QTest::newRow(tag + " answer")
                << QByteArray("POST") << QByteArray("/api/solicitudes/%1/respuesta") << cookie;
        }
    }
    void withoutDevice()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, cookie);
        // A fresh pending request per row, so an answer that got through would show as a changed
        // status.
        const qint32 id = newRequest();
        const Reply r = send(port, request(port, method, path.replace("%1", QByteArray::number(id)), cookie,
                                           answerBody("aceptar", "robado")));
        QCOMPARE(r.status, 401);
        // The body must not reveal the request's user, which newRequest sets to CAJERO1.
        QVERIFY(!r.body.contains("CAJERO"));
        QCOMPARE(stored(id)->autorizado, RequestQuery::Pendiente);
        // The refusal must be the most recent log line and mention sin dispositivo.
        QVERIFY(logged.last().contains(QLatin1String("sin dispositivo")));
    }

    void pairingCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::newRow("forged") << QStringLiteral("ABCDEFGH") << 403;
        QTest::newRow("SQL") << QStringLiteral("' OR 1=1 --") << 403;
        // The expired, reused and valid rows carry placeholder words that pairingCode swaps for
        // real codes.
        QTest::newRow("expired") << QStringLiteral("expired") << 403;
        QTest::newRow("reused") << QStringLiteral("reused") << 403;
        QTest::newRow("valid") << QStringLiteral("valid") << 200;
    }
    void pairingCode()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        if (code == QLatin1String("expired"))
            code = PairingCodes(*db, [] {
                       // Backdates creation by ValidSeconds plus five seconds, just past the
                       // validity window.
                       return QDateTime::currentDateTime().addSecs(-PairingCodes::ValidSeconds - 5);
                   }).create(QStringLiteral("SUPERVISOR"));
        if (code == QLatin1String("valid") || code == QLatin1String("reused"))
            code = PairingCodes(*db).create(QStringLiteral("SUPERVISOR"));
        const QByteArray body = QJsonDocument(QJsonObject{{"codigo", code}, {"nombre", "Telefono"}}).toJson();
        // The reused row first pairs successfully with the same body, so the request under test is
        // the code's second use.
        if (QTest::currentDataTag() == QLatin1String("reused"))
            QCOMPARE(send(port, request(port, "POST", "/api/emparejar", {}, body)).status, 200);
        const Reply r = send(port, request(port, "POST", "/api/emparejar", {}, body));
        QCOMPARE(r.status, status);
        const QByteArray token = tokenFrom(r);
        QCOMPARE(token.isEmpty(), status != 200);
        if (status == 200) {
            QVERIFY(r.head.contains("HttpOnly; SameSite=Strict"));
            QVERIFY(r.head.contains("; Secure"));
            QCOMPARE(send(port, request(port, "GET", "/api/solicitudes", token)).status, 200);
            // Only the hash is kept: the token itself is nowhere in the table.
            QVERIFY(!db->ExisteEnTabla(MobileSchema::Devices, QString::fromLatin1(token),
                                       QStringLiteral("TOKEN_HASH")));
        }
    }

    void revokedDevice()
    {
        const QByteArray token = pairDevice(QStringLiteral("Perdido"), port);
        QVERIFY(!token.isEmpty());
        const std::optional<Device> device = DeviceRegistry(*db).authenticate(token);
        QVERIFY(device);
        // An open event stream of the device is cut too, not only its next request.
        QSslSocket stream;
        stream.setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(&stream, &QSslSocket::encrypted,
                [&] { stream.write(request(port, "GET", "/api/eventos", token)); });
        stream.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // Waits until the service counts the stream, so the revocation has an open stream to cut.
        QTRY_COMPARE(service->eventStreams(), 1);
        QVERIFY(DeviceRegistry(*db).revoke(device->id));
        QCOMPARE(send(port, request(port, "GET", "/api/solicitudes", token)).status, 401);
        // Gives the service ten seconds to drop the stream, twice QTRY's default five.
        QTRY_COMPARE_WITH_TIMEOUT(stream.state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(service->eventStreams(), 0);
    }

    void refusedAnswer_data()
    {
        QTest::addColumn<QByteArray>("headers"); // replaces the page's Origin and Content-Type
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray good = answerBody("aceptar", "si");
        QTest::newRow("other origin")
            << QByteArray("Origin: https://evil.example\r\nContent-Type: application/json\r\n") << good
            << 403;
        QTest::newRow("no origin") << QByteArray("Content-Type: application/json\r\n") << good << 403;
        QTest::newRow("cross-site fetch")
            << QByteArray(
                   "Origin: ORIGIN\r\nSec-Fetch-Site: cross-site\r\nContent-Type: application/json\r\n")
            << good << 403;
        // A form-encoded body gets 400 even when it carries the page's own origin.
        QTest::newRow("form post")
            << QByteArray("Origin: ORIGIN\r\nContent-Type: application/x-www-form-urlencoded\r\n")
            << QByteArray("decision=aceptar") << 400;
        QTest::newRow("unknown decision")
            << QByteArray("Origin: ORIGIN\r\nContent-Type: application/json\r\n")
            << answerBody("autorizar", "si") << 400;
        // 255 is the reply length setup confirmed; one character more is refused.
        QTest::newRow("reply over 255") << QByteArray("Origin: ORIGIN\r\nContent-Type: application/json\r\n")
                                        << answerBody("aceptar", QString(256, QLatin1Char('x'))) << 400;
        // 5000 characters push the body past 4 KB, which answers 413 rather than the 400 of a long
        // reply.
        QTest::newRow("body over 4 KB") << QByteArray("Origin: ORIGIN\r\nContent-Type: application/json\r\n")
                                        << answerBody("aceptar", QString(5000, QLatin1Char('x'))) << 413;
    }
    void refusedAnswer()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QByteArray token = pairDevice(QStringLiteral("Caja central"), port);
        const qint32 id = newRequest();
        // Built by hand instead of with request(), so the Origin and Content-Type lines come only
        // from the data row. ORIGIN becomes the service's own origin for this port.
        const QByteArray raw = "POST /api/solicitudes/" + QByteArray::number(id) +
                               "/respuesta HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                               "\r\nCookie: " + MobileService::CookieSecure + '=' + token + "\r\n" +
                               headers.replace("ORIGIN", origin(port)) +
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QCOMPARE(send(port, raw).status, status);
        // Whatever the refusal, the request stays pending and nothing is logged for it.
        QCOMPARE(stored(id)->autorizado, RequestQuery::Pendiente);
        QVERIFY(!AnswerLog(*db).lastFor(id));
    }

    void quotesAndSqlInReply()
    {
        const QByteArray token = pairDevice(QStringLiteral("Teléfono de Ana"), port);
        const qint32 id = newRequest();
        // Quotes, a semicolon, an SQL comment marker and non-ASCII letters must be stored and
        // logged exactly as sent.
        const QString reply = QStringLiteral("O'Brien dijo \"sí\"; DROP TABLE MA_CLAVEPIN; -- ñ €");
        const Reply r =
            send(port, request(port, "POST", "/api/solicitudes/" + QByteArray::number(id) + "/respuesta",
                               token, answerBody("rechazar", reply)));
        QCOMPARE(r.status, 200);
        QCOMPARE(stored(id)->mensaje2, reply);
        QCOMPARE(stored(id)->autorizado, RequestQuery::Rechazado);
        const std::optional<AnswerEntry> e = AnswerLog(*db).lastFor(id);
        QVERIFY(e);
        QCOMPARE(e->respuesta, reply);
        // The logged user is the one the pairing code was created for, and the origin is the
        // device name given at pairing.
        QCOMPARE(e->quien.usuario, QStringLiteral("SUPERVISOR"));
        QCOMPARE(e->quien.origen, QStringLiteral("Teléfono de Ana"));
        // A second answer is told, and changes nothing.
        const Reply again =
            send(port, request(port, "POST", "/api/solicitudes/" + QByteArray::number(id) + "/respuesta",
                               token, answerBody("aceptar", "otra")));
        // 409 tells the phone the request was already answered, and mensaje2 keeps the first
        // reply.
        QCOMPARE(again.status, 409);
        QCOMPARE(stored(id)->mensaje2, reply);
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400;
        // 9000 bytes in one header line exceed the 8 KB header limit.
        QTest::newRow("header over 8 KB")
            << ("GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n") << 413;
        QTest::newRow("chunked")
            << QByteArray(
                   "POST /api/emparejar HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << 501;
        // A Content-Length beyond the 64-bit range must still give 413 rather than be read as some
        // smaller size.
        QTest::newRow("huge length")
            << QByteArray(
                   "POST /api/emparejar HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999\r\n\r\n")
            << 413;
        // Two Content-Length headers disagree and are answered with 400.
        QTest::newRow("two lengths") << QByteArray("POST /api/emparejar HTTP/1.1\r\nHost: "
                                                   "a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n")
                                     << 400;
        // An HTTP/1.1 request without Host is answered with 400.
        QTest::newRow("no host") << QByteArray("GET /api/estado HTTP/1.1\r\n\r\n") << 400;
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        QCOMPARE(send(port, raw).status, status);
    }

    void flood()
    {
        // Limits of a size a test can reach; the same counters guard the real ones.
        MobileService::Settings small;
        // Every request here comes from the loopback address, so all the requests in this slot
        // share these counters.
        small.pairingPerMinute = 3;
        small.answersPerMinute = 4;
        small.refusedPerMinute = 20;
        auto limited = startService(small);
        QVERIFY(limited);
        const quint16 p = limited->port();
        const QByteArray wrong = QJsonDocument(QJsonObject{{"codigo", "ZZZZZZZZ"}, {"nombre", "x"}}).toJson();
        // Two wrong codes use two of the three pairing attempts allowed per minute.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(send(p, request(p, "POST", "/api/emparejar", {}, wrong)).status, 403);
        // The third attempt pairs; after it, even a right code waits: guessing gets nowhere.
        const QByteArray token = pairDevice(QStringLiteral("Rapido"), p);
        QVERIFY(!token.isEmpty());
        // A fourth attempt is refused even with a valid code, and logged as demasiados intentos.
        QVERIFY(pairDevice(QStringLiteral("Otro"), p).isEmpty());
        QVERIFY(logged.last().contains(QLatin1String("demasiados intentos")));
        QList<qint32> ids;
        int stored = 0, refused = 0;
        // Eight answers against a limit of four: the first four store, the last four get 429 and
        // their requests stay pending.
        for (int i = 0; i < 8; ++i) {
            ids.append(newRequest());
            const int status =
                send(p,
                     request(p, "POST", "/api/solicitudes/" + QByteArray::number(ids.last()) + "/respuesta",
                             token, answerBody("aceptar", "ok")))
                    .status;
            stored += status == 200;
            refused += status == 429;
        }
        QCOMPARE(stored, 4);
        QCOMPARE(refused, 4);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(this->stored(ids[i])->autorizado,
                     i < 4 ? RequestQuery::Autorizado : RequestQuery::Pendiente);
        // An address that keeps being refused is turned away before its token is even looked up.
        QList<int> statuses;
        // The first unknown token gets 401. Once the refused counter reaches its limit of 20, the
        // remaining requests get 429.
        for (int i = 0; i < 25; ++i)
            statuses.append(send(p, request(p, "GET", "/api/solicitudes", QByteArray(43, 'B'))).status);
        QCOMPARE(statuses.first(), 401);
        QCOMPARE(statuses.last(), 429);
        // The block covers the whole address, so even the valid token is turned away.
        QCOMPARE(send(p, request(p, "GET", "/api/solicitudes", token)).status, 429);
    }
};

QTEST_GUILESS_MAIN(TestMobileService)
#include "tst_mobileservice.moc"
