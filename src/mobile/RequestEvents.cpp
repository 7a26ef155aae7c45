#include "RequestEvents.h"

#include "HttpServer.h"
#include "RequestStore.h"

#include <QDate>

namespace {

// Comments keep idle connections open through proxies and tell a vanished phone from a quiet one;
// the same beat rechecks the devices, so a revoked one is cut off within this time.
constexpr int HeartbeatMs = 5000;

} // namespace

RequestEvents::RequestEvents(RequestStore &store, int periodMs, QObject *parent)
    : QObject(parent), m_store(store)
{
    m_poll.setInterval(periodMs);
    connect(&m_poll, &QTimer::timeout, this, &RequestEvents::poll);
    m_heartbeat.setInterval(HeartbeatMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &RequestEvents::heartbeat);
}

void RequestEvents::add(HttpExchange *exchange, const QString &deviceId)
{
    exchange->startStream();
    m_streams.append({exchange, deviceId});
    connect(exchange, &HttpExchange::finished, this, [this](HttpExchange *gone) {
        m_streams.removeIf([gone](const Stream &s) { return s.exchange.isNull() || s.exchange == gone; });
        if (m_streams.isEmpty()) {
            m_poll.stop();
            m_heartbeat.stop();
        }
    });
    if (!m_poll.isActive()) {
        // A page that connects reads its list itself; the poll starts from what is there now.
        m_lastCount = -1;
        poll();
        m_poll.start();
        m_heartbeat.start();
    }
}

void RequestEvents::poll()
{
    RequestFilter today;
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    today.fechaDesde = day;
    today.fechaHasta = day;
    const std::optional<PendingSummary> s = m_store.pendingSummary(today, 0);
    if (!s)
        return; // a failed poll is simply skipped; the next one tries again
    const bool first = m_lastCount < 0;
    const bool changed = s->count != m_lastCount || s->maxId != m_lastMax;
    m_lastCount = s->count;
    m_lastMax = s->maxId;
    if (changed && !first)
        notifyChange();
}

void RequestEvents::notifyChange()
{
    for (const Stream &s : std::as_const(m_streams))
        if (s.exchange)
            s.exchange->sendEvent("solicitudes", "{}");
}

void RequestEvents::keepOnly(const QVector<QString> &activeIds)
{
    const QList<Stream> streams = m_streams;
    for (const Stream &s : streams)
        if (s.exchange && !activeIds.contains(s.deviceId))
            s.exchange->close();
}

void RequestEvents::heartbeat()
{
    if (activeDevices)
        keepOnly(activeDevices());
    for (const Stream &s : std::as_const(m_streams))
        if (s.exchange)
            s.exchange->sendComment();
}
