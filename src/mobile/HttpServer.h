#pragma once

#include "HttpRequest.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>
#include <functional>

class QTcpSocket;

// One connection and its single request: the service answers it once, or keeps it open as a stream
// of server-sent events. Deletes itself when the connection ends.
class HttpExchange : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    HttpExchange(QTcpSocket *socket, bool secure, int maxBodyBytes, QObject *parent);

    const HttpRequest &request() const { return m_parser.request(); }
    QHostAddress peer() const { return m_peer; }
    bool secure() const { return m_secure; }

    void respond(int status, const QByteArray &contentType, const QByteArray &body,
                 const Headers &extra = {});
    // Starts an event stream; the connection stays open until either side closes it.
    void startStream();
    void sendEvent(const QByteArray &event, const QByteArray &data);
    void sendComment();
    void close();
    bool streaming() const { return m_streaming; }

signals:
    void requestReady(HttpExchange *exchange);
    void finished(HttpExchange *exchange);

private:
    void onReadyRead();
    void writeHead(int status, const Headers &headers);
    void finish();

    QTcpSocket *m_socket;
    bool m_secure;
    QHostAddress m_peer;
    HttpRequestParser m_parser;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_streaming = false;
    bool m_finished = false;
};

// The service's listener: plain TCP or TLS with the given certificate and key. It caps the open
// connections and the time a client may take to send its request.
class HttpServer : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int MaxConnections = 256;

    explicit HttpServer(int maxBodyBytes, QObject *parent = nullptr);
    void setTls(const QSslCertificate &certificate, const QSslKey &key);
    bool tls() const { return !m_certificate.isNull(); }
    int openConnections() const { return m_open; }

signals:
    void requestReady(HttpExchange *exchange);

protected:
    void incomingConnection(qintptr handle) override;

private:
    int m_maxBody;
    int m_open = 0;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// "200 OK" and the other reasons the service uses.
QByteArray httpStatusLine(int status);
