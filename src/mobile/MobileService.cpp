/*
 * Routes every HTTP request of the shop-floor service: static page files, pairing, and the device
 * API. Each request passes per-address limits, then Host and same-origin checks. An API request
 * then names its device through the token cookie, which DeviceRegistry checks. Answers go through
 * a LoggingRequestStore wrapped around the given store, so each stored answer is also logged, and
 * event streams are handed to RequestEvents. Every refusal is logged and counted against the peer
 * address.
 */
#include "MobileService.h"

#include "HttpServer.h"
#include "RequestEvents.h"
#include "RequestQuery.h"
#include "ServiceCertificate.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// The Content-Type of every JSON answer, including the 429 for too many refused attempts.
const QByteArray JsonType = "application/json; charset=utf-8";

QJsonObject message(const QString &text)
{
    // The body of every JSON refusal: {"error": text}.
    return QJsonObject{{QStringLiteral("error"), text}};
}

} // namespace

// Every limiter uses a 60000 ms window. m_pairingAll gets four times the per-minute pairing count.
// m_store logs each answer with whatever m_answerer holds when the answer is stored.
MobileService::MobileService(DB_Dll &db, RequestStore &store, Settings settings, QObject *parent)
    : QObject(parent), m_db(db), m_settings(settings), m_answers(db),
      m_store(store, m_answers, [this] { return m_answerer; }), m_devices(db), m_codes(db),
      m_pairing(settings.pairingPerMinute, 60000), m_pairingAll(settings.pairingPerMinute * 4, 60000),
      m_answering(settings.answersPerMinute, 60000), m_refused(settings.refusedPerMinute, 60000),
      m_requests(settings.requestsPerMinute, 60000), m_server(new HttpServer(settings.maxBodyBytes, this)),
      m_events(new RequestEvents(m_store, settings.pollMs, this))
{
    connect(m_server, &HttpServer::requestReady, this, &MobileService::handle);
    // RequestEvents asks for the current active IDs through the registry whenever it calls this.
    m_events->activeDevices = [this] { return m_devices.activeIds(); };
    // Stays silent when no log callback is set.
    m_store.logFailure = [this](qint32 id, const QString &error) {
        if (log)
            log(QStringLiteral("No se registró la respuesta de la solicitud %1: %2").arg(id).arg(error));
    };
}

MobileService::~MobileService() = default;

QString MobileService::listen(const QHostAddress &address, quint16 port,
                              const ServiceCertificate *certificate)
{
    // Set before listening, so the first connection already gets TLS. Without a certificate the
    // server stays plain TCP.
    if (certificate)
        m_server->setTls(certificate->certificate, certificate->key);
    // "" when listening; otherwise the server's error text.
    if (!m_server->listen(address, port))
        return m_server->errorString();
    return {};
}

quint16 MobileService::port() const
{
    return m_server->serverPort();
}

int MobileService::eventStreams() const
{
    return m_events->streams();
}

QByteArray MobileService::cookieName() const
{
    // The cookie name depends on the scheme. A token set over one scheme is therefore not read
    // over the other, and device() finds no device.
    return m_server->tls() ? CookieSecure : CookiePlain;
}

void MobileService::refuse(HttpExchange *exchange, int status, const QString &why, const QString &text)
{
    if (log)
        log(QStringLiteral("Rechazado %1 %2 %3: %4")
                .arg(exchange->peer().toString(), QString::fromLatin1(exchange->request().method),
                     exchange->request().path.left(100), why));
    // Records the refusal against the peer. Enough of them make the m_refused check in handle turn
    // the address away; the result here is ignored.
    m_refused.allow(exchange->peer().toString());
    sendJson(exchange, status, message(text));
}

void MobileService::sendJson(HttpExchange *exchange, int status, const QJsonObject &object,
                             const QList<QPair<QByteArray, QByteArray>> &headers)
{
    exchange->respond(status, JsonType, QJsonDocument(object).toJson(QJsonDocument::Compact), headers);
}

void MobileService::serveFile(HttpExchange *exchange, const QString &resource, const QByteArray &type)
{
    QFile f(resource);
    // The page files are Qt resources. A missing one answers 500 instead of 404.
    if (!f.open(QIODevice::ReadOnly)) {
        exchange->respond(500, "text/plain; charset=utf-8", "Falta la pagina\n");
        return;
    }
    exchange->respond(200, type, f.readAll());
}

// A request that carries an Origin (every POST from a browser does) must come from the page this
// service served: the scheme it listens with and the host the browser asked for.
bool MobileService::sameOrigin(HttpExchange *exchange)
{
    const HttpRequest &r = exchange->request();
    const QByteArray host = r.header("host");
    const QByteArray origin = r.header("origin");
    const QByteArray site = r.header("sec-fetch-site");
    // For example, "cross-site" or "same-site" fails. An absent header passes here.
    if (!site.isEmpty() && site != "same-origin" && site != "none")
        return false;
    if (r.method == "POST" && origin.isEmpty())
        return false;
    return origin.isEmpty() ||
           (!host.isEmpty() && origin == (m_server->tls() ? "https://" : "http://") + host);
}

std::optional<Device> MobileService::device(HttpExchange *exchange)
{
    const QByteArray token = exchange->request().cookie(cookieName());
    // Without a cookie no query runs. With one, authenticate may also update the device's last
    // use.
    if (token.isEmpty())
        return std::nullopt;
    return m_devices.authenticate(token);
}

void MobileService::handle(HttpExchange *exchange)
{
    const HttpRequest &r = exchange->request();
    const QString peer = exchange->peer().toString();
    // Counts every request from the address, static files included, before any other check.
    if (!m_requests.allow(peer)) {
        exchange->respond(429, "text/plain; charset=utf-8", "Demasiados pedidos\n", {{"Retry-After", "60"}});
        return;
    }
    if (r.header("host").isEmpty())
        return refuse(exchange, 400, QStringLiteral("sin Host"), QStringLiteral("Pedido inválido"));
    if (!sameOrigin(exchange))
        return refuse(
            exchange, 403,
            QStringLiteral("otro origen: %1").arg(QString::fromLatin1(r.header("origin").left(100))),
            QStringLiteral("Origen no permitido"));
    // "/emparejar" serves the same page as "/".
    if (r.method == "GET" && (r.path == QLatin1String("/") || r.path == QLatin1String("/emparejar")))
        return serveFile(exchange, QStringLiteral(":/mobile/index.html"), "text/html; charset=utf-8");
    if (r.method == "GET" && r.path == QLatin1String("/app.js"))
        return serveFile(exchange, QStringLiteral(":/mobile/app.js"), "text/javascript; charset=utf-8");
    if (r.method == "GET" && r.path == QLatin1String("/app.css"))
        return serveFile(exchange, QStringLiteral(":/mobile/app.css"), "text/css; charset=utf-8");
    if (!r.path.startsWith(QLatin1String("/api/")))
        return exchange->respond(404, "text/plain; charset=utf-8", "No existe\n");

    // An address that keeps failing is turned away before any statement runs for it.
    if (!m_refused.allow(peer))
        return exchange->respond(429, JsonType,
                                 QJsonDocument(message(QStringLiteral("Demasiados intentos"))).toJson(),
                                 {{"Retry-After", "60"}});
    // Pairing is handled before the device lookup, since an unpaired device has no token yet.
    if (r.path == QLatin1String("/api/emparejar")) {
        if (r.method != "POST")
            return refuse(exchange, 405, QStringLiteral("método"), QStringLiteral("Método no permitido"));
        return pair(exchange);
    }
    // Looked up once for every other API path, even an unknown one, before routing.
    const std::optional<Device> dev = device(exchange);
    if (r.path == QLatin1String("/api/estado") && r.method == "GET") {
        // /api/estado answers 200 either way, so the page can tell whether it is paired without
        // getting a 401.
        if (!dev)
            return sendJson(exchange, 200, {{QStringLiteral("emparejado"), false}});
        return sendJson(exchange, 200,
                        {{QStringLiteral("emparejado"), true},
                         {QStringLiteral("dispositivo"), dev->nombre},
                         {QStringLiteral("usuario"), dev->usuario}});
    }
    if (!dev)
        return refuse(exchange, 401, QStringLiteral("sin dispositivo válido"),
                      QStringLiteral("Dispositivo no emparejado"));
    if (r.path == QLatin1String("/api/eventos") && r.method == "GET")
        return m_events->add(exchange, dev->id);
    if (r.path == QLatin1String("/api/solicitudes") && r.method == "GET")
        return list(exchange);
    // One to nine digits with no leading zero, so the largest ID, 999999999, fits in qint32 and
    // toInt cannot overflow.
    static const QRegularExpression one(QStringLiteral("^/api/solicitudes/([1-9][0-9]{0,8})(/respuesta)?$"));
    const QRegularExpressionMatch m = one.match(r.path);
    if (m.hasMatch()) {
        const qint32 id = m.captured(1).toInt();
        if (m.captured(2).isEmpty() && r.method == "GET")
            return detail(exchange, id);
        if (!m.captured(2).isEmpty() && r.method == "POST")
            return answer(exchange, *dev, id);
        // A known request path with the wrong method gets 405 and is counted as a refusal.
        return refuse(exchange, 405, QStringLiteral("método"), QStringLiteral("Método no permitido"));
    }
    // Any other path is 404 and is not counted as a refusal.
    exchange->respond(404, "text/plain; charset=utf-8", "No existe\n");
}
