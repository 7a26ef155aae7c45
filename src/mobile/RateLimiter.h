#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <deque>

// At most `limit` events per key within a sliding window; what goes over is refused.
class RateLimiter
{
public:
    RateLimiter(int limit, qint64 windowMs) : m_limit(limit), m_windowMs(windowMs) { m_clock.start(); }

    // Counts the event and tells whether it is within the limit.
    bool allow(const QString &key);

private:
    int m_limit;
    qint64 m_windowMs;
    QElapsedTimer m_clock;
    QHash<QString, std::deque<qint64>> m_events;
};
