#include "RateLimiter.h"

bool RateLimiter::allow(const QString &key)
{
    const qint64 now = m_clock.elapsed();
    // Keys whose events have all aged out are dropped, so a flood of new keys cannot grow the table
    // past what the window holds.
    if (m_events.size() > 10000) {
        for (auto it = m_events.begin(); it != m_events.end();) {
            if (it->empty() || now - it->back() >= m_windowMs)
                it = m_events.erase(it);
            else
                ++it;
        }
    }
    std::deque<qint64> &events = m_events[key];
    while (!events.empty() && now - events.front() >= m_windowMs)
        events.pop_front();
    if (int(events.size()) >= m_limit)
        return false;
    events.push_back(now);
    return true;
}
