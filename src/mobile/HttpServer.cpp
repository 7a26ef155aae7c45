/*
 * Accepts connections and runs each through an HttpExchange. The exchange feeds socket bytes to an
 * HttpRequestParser under a 10 s deadline, answers parse failures itself, and passes a complete
 * request out through requestReady. HttpServer forwards that signal unchanged. A handler then
 * calls respond once or startStream. m_answered makes every later answer a no-op. close leads to
 * finish, which emits finished; the server lowers its connection count on that signal and the
 * exchange deletes itself.
 */
#include "HttpServer.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// A client gets this long to send its whole request; a stream is not bound by it.
constexpr int RequestDeadlineMs = 10000;

} // namespace

QByteArray httpStatusLine(int status)
{
    // Any status not listed gets "Error". For example, 418 gives "HTTP/1.1 418 Error". No CRLF is
    // added; writeHead adds it.
    const char *reason = "Error";
    switch (status) {
    case 200:
        reason = "OK";
        break;
    case 204:
        reason = "No Content";
        break;
    case 400:
        reason = "Bad Request";
        break;
    case 401:
        reason = "Unauthorized";
        break;
    case 403:
        reason = "Forbidden";
        break;
    case 404:
        reason = "Not Found";
        break;
    case 405:
        reason = "Method Not Allowed";
        break;
    case 408:
        reason = "Request Timeout";
        break;
    case 409:
        reason = "Conflict";
        break;
    case 410:
        reason = "Gone";
        break;
    case 413:
        reason = "Content Too Large";
        break;
    case 415:
        reason = "Unsupported Media Type";
        break;
    case 429:
        reason = "Too Many Requests";
        break;
    case 500:
        reason = "Internal Server Error";
        break;
    case 501:
        reason = "Not Implemented";
        break;
    case 503:
        reason = "Service Unavailable";
        break;
    }
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason;
}

HttpExchange::HttpExchange(QTcpSocket *socket, bool secure, int maxBodyBytes, QObject *parent)
    : QObject(parent), m_socket(socket), m_secure(secure), m_peer(socket->peerAddress()),
      m_parser(maxBodyBytes)
{
    // The exchange now owns the socket, so the deleteLater in finish also deletes it. The peer
    // address is read before this, so peer() keeps working after a disconnect.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpExchange::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &HttpExchange::finish);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Fires only while nothing has been sent. startStream and respond both stop the timer, so
        // a stream is never timed out.
        if (!m_answered)
            respond(408, "text/plain; charset=utf-8", "Tiempo agotado\n");
    });
    m_deadline.start(RequestDeadlineMs);
    if (secure)
        connect(static_cast<QSslSocket *>(socket), &QSslSocket::sslErrors, this, [this] { close(); });
}

void HttpExchange::onReadyRead()
{
    // Reads everything even after an answer, so unread bytes do not pile up in the socket.
    const QByteArray bytes = m_socket->readAll();
    if (m_answered)
        return;
    switch (m_parser.feed(bytes)) {
    case HttpRequestParser::State::Incomplete:
        return;
    case HttpRequestParser::State::Bad:
        respond(400, "text/plain; charset=utf-8", "Pedido invalido\n");
        return;
    case HttpRequestParser::State::TooLarge:
        respond(413, "text/plain; charset=utf-8", "Pedido demasiado grande\n");
        return;
    case HttpRequestParser::State::Unsupported:
        respond(501, "text/plain; charset=utf-8", "No soportado\n");
        return;
    case HttpRequestParser::State::Complete:
        // From here the receiver of requestReady must answer or stream. No deadline applies any
        // more.
        m_deadline.stop();
        emit requestReady(this);
        return;
    }
}

void HttpExchange::writeHead(int status, const Headers &headers)
{
    // httpStatusLine ends without CRLF, so it is added here. The extra headers follow the fixed
    // ones unchanged.
    QByteArray head = httpStatusLine(status) + "\r\n";
    // The page is the only thing served: nothing of it may be framed, sniffed, cached or sent on.
    head +=
        "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n"
        "Referrer-Policy: no-referrer\r\n"
        "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
        "connect-src 'self'; img-src 'self'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'\r\n";
    // HSTS is only sent over TLS, where it has meaning.
    if (m_secure)
        head += "Strict-Transport-Security: max-age=31536000\r\n";
    for (const auto &h : headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    m_socket->write(head);
}

void HttpExchange::respond(int status, const QByteArray &contentType, const QByteArray &body,
                           const Headers &extra)
{
    // A second respond, or a respond after startStream, does nothing.
    if (m_answered)
        return;
    m_answered = true;
    m_deadline.stop();
    Headers headers = extra;
    headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(body.size())));
    headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    writeHead(status, headers);
    m_socket->write(body);
    close();
}

void HttpExchange::startStream()
{
    if (m_answered)
        return;
    m_answered = true;
    m_streaming = true;
    m_deadline.stop();
    // No Content-Length, so the client reads events until the connection ends.
    writeHead(200, {{"Content-Type", "text/event-stream; charset=utf-8"}, {"Connection", "keep-alive"}});
    // Sends one empty comment at once, so the client sees the stream open before the first event.
    sendComment();
}

void HttpExchange::sendEvent(const QByteArray &event, const QByteArray &data)
{
    // Writes nothing once the stream has ended or the peer has gone. data goes out on a single
    // "data:" line.
    if (m_streaming && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write("event: " + event + "\ndata: " + data + "\n\n");
}

void HttpExchange::sendComment()
{
    if (m_streaming && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(":\n\n");
}

void HttpExchange::close()
{
    // If the socket is already unconnected, finish runs here. Otherwise the disconnected signal
    // runs it later.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void HttpExchange::finish()
{
    // Guards against finish running twice, once from close and once from the disconnected signal,
    // and so against a second finished signal and count decrement.
    if (m_finished)
        return;
    m_finished = true;
    emit finished(this);
    deleteLater();
}

HttpServer::HttpServer(int maxBodyBytes, QObject *parent) : QTcpServer(parent), m_maxBody(maxBodyBytes) {}

void HttpServer::setTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void HttpServer::incomingConnection(qintptr handle)
{
    // tls() is true once setTls was given a non-null certificate.
    QTcpSocket *socket = tls() ? new QSslSocket : new QTcpSocket;
    // A refused connection is deleted without a response. m_open counts only live exchanges, at
    // most MaxConnections (256).
    if (!socket->setSocketDescriptor(handle) || m_open >= MaxConnections) {
        delete socket;
        return;
    }
    ++m_open;
    auto *exchange = new HttpExchange(socket, tls(), m_maxBody, this);
    // Pairs with ++m_open. finish emits finished only once, so each exchange is counted down once.
    connect(exchange, &HttpExchange::finished, this, [this] { --m_open; });
    connect(exchange, &HttpExchange::requestReady, this, &HttpServer::requestReady);
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(m_certificate);
        conf.setPrivateKey(m_key);
        conf.setProtocol(QSsl::TlsV1_2OrLater);
        // Clients are not asked for a certificate; devices prove themselves with their token
        // cookie instead.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(conf);
        // Started after the exchange has connected to sslErrors, so a failed handshake reaches
        // close.
        ssl->startServerEncryption();
    }
}
