#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// One request as the service received it. Header names are kept in lower case.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query
    QString path;      // decoded path, without the query
    QByteArray query;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const char *name) const { return headers.value(QByteArray(name)); }
    // The value of one cookie; empty when absent.
    QByteArray cookie(const QByteArray &name) const;
};

// Reads one request from the bytes of a connection, refusing whatever is not plainly HTTP/1.x or
// is larger than the service ever needs: every byte comes from the network and may be hostile.
class HttpRequestParser
{
public:
    enum class State { Incomplete, Complete, Bad, TooLarge, Unsupported };

    static constexpr int MaxHeaderBytes = 8 * 1024;
    static constexpr int MaxHeaders = 50;

    explicit HttpRequestParser(int maxBodyBytes) : m_maxBody(maxBodyBytes) {}

    // Adds received bytes; the state after them. Bytes after a complete request are ignored (one
    // request per connection).
    State feed(const QByteArray &bytes);
    State state() const { return m_state; }
    const HttpRequest &request() const { return m_request; }

private:
    State parseHead(qsizetype end);

    int m_maxBody;
    QByteArray m_buffer;
    bool m_headDone = false;
    qint64 m_contentLength = 0;
    State m_state = State::Incomplete;
    HttpRequest m_request;
};
