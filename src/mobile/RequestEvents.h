#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>
#include <optional>

class HttpExchange;
class RequestStore;
struct PendingSummary;

// The open event streams of the pages, and the poll that feeds them: while a page listens, the
// light summary of today's pending requests runs every period, and a change in their count or
// highest ID tells every page to read its list again.
class RequestEvents : public QObject
{
    Q_OBJECT

public:
    RequestEvents(RequestStore &store, int periodMs, QObject *parent = nullptr);

    // Keeps the exchange open as a stream of the device `deviceId`.
    void add(HttpExchange *exchange, const QString &deviceId);
    // Tells every page to read the list again (after an answer given here).
    void notifyChange();
    // Closes the streams of the devices not in `activeIds` (revoked meanwhile).
    void keepOnly(const QVector<QString> &activeIds);
    int streams() const { return int(m_streams.size()); }

    // Asked every few seconds for the devices still allowed in.
    std::function<QVector<QString>()> activeDevices;

private:
    void poll();
    void heartbeat();

    struct Stream
    {
        QPointer<HttpExchange> exchange;
        QString deviceId;
    };
    RequestStore &m_store;
    QList<Stream> m_streams;
    QTimer m_poll;
    QTimer m_heartbeat;
    qint64 m_lastCount = -1;
    qint32 m_lastMax = -1;
};
