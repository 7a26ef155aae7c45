/*
 * Polls the store on a coarse timer with a cheap count of pending requests above a baseline ID.
 * `setBaseline` must be called after each list load so the count starts from the loaded rows. It
 * also resets what was already reported. Skipped polls, failed polls and successful polls each
 * have their own signal. The lost-connection state is only signalled when it flips.
 */
#include "NewRequestWatcher.h"

#include "RequestStore.h"

int NewRequestWatcher::periodFromSetting(const QString &value)
{
    bool ok = false;
    // Examples: " 30 " gives 30, "-5" and "abc" give 15, and "100000" gives 86400.
    const qint64 seconds = value.trimmed().toLongLong(&ok);
    if (!ok || seconds < 0)
        return DefaultSeconds;
    return int(qMin<qint64>(seconds, MaxSeconds));
}

NewRequestWatcher::NewRequestWatcher(RequestStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
}

void NewRequestWatcher::setPeriod(int seconds)
{
    // The value is clamped to 0..86400, so `m_period * 1000` stays within int range.
    m_period = qBound(0, seconds, MaxSeconds);
    if (m_period == 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(m_period * 1000);
}

void NewRequestWatcher::setBaseline(const RequestFilter &filter, qint32 maxId)
{
    m_filter = filter;
    m_watching = filter.soloPendientes;
    m_baselineId = maxId;
    m_reported = 0;
}

bool NewRequestWatcher::poll()
{
    // A skipped poll returns false, whereas a failed query still returns true because the query
    // did run.
    if (!m_watching || m_store.isWorking() || (m_mayPoll && !m_mayPoll())) {
        emit pollSkipped();
        return false;
    }
    const auto summary = m_store.pendingSummary(m_filter, m_baselineId);
    if (!summary) {
        setLost(true);
        return true;
    }
    setLost(false);
    // Reporting only a changed count keeps the same "3 nuevas" from being re-sent every period. A
    // count of 0 is never reported.
    if (summary->count > 0 && summary->count != m_reported) {
        m_reported = summary->count;
        emit newRequests(int(qMin<qint64>(summary->count, INT_MAX)),
                         m_clock ? m_clock() : QDateTime::currentDateTime());
    }
    emit polled();
    return true;
}

void NewRequestWatcher::setLost(bool lost)
{
    if (lost == m_lost)
        return;
    m_lost = lost;
    emit connectionLostChanged(lost);
}
