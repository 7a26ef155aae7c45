#pragma once

#include "RequestQuery.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class RequestStore;

// Notices new pending requests while the supervisor works: every period it runs the store's light
// summary of the filter the list shows and reports how many requests arrived since the list was
// loaded. It never asks the operator anything; a failed poll is reported as a lost connection and
// the next period tries again.
class NewRequestWatcher : public QObject
{
    Q_OBJECT

public:
    // The period in seconds comes from the setting SegundosAvisoSolicitudes (Settings.h); 0 turns
    // the notice off.
    static constexpr int DefaultSeconds = 15;
    static constexpr int MaxSeconds = 86400;
    // The period a value of the setting gives: a whole number of seconds (0 off, above a day a
    // day); anything else, a missing key included, gives the default.
    static int periodFromSetting(const QString &value);

    explicit NewRequestWatcher(RequestStore &store, QObject *parent = nullptr);

    // Starts polling every `seconds`; 0 stops.
    void setPeriod(int seconds);
    int period() const { return m_period; }
    bool isActive() const { return m_timer.isActive(); }

    // Whether a poll may touch the database now; the window says no while it is busy.
    void setGate(std::function<bool()> mayPoll) { m_mayPoll = std::move(mayPoll); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The list now shows `filter` and its highest request is `maxId`. Only a pending list is watched.
    void setBaseline(const RequestFilter &filter, qint32 maxId);
    qint32 baselineId() const { return m_baselineId; }

    // One poll now (the timer's); true when the summary query ran.
    bool poll();
    bool connectionLost() const { return m_lost; }

signals:
    // `count` requests arrived since the list was loaded (emitted when the count changes).
    void newRequests(int count, const QDateTime &at);
    // The poll failed (true) or works again (false).
    void connectionLostChanged(bool lost);
    // A poll ran and worked.
    void polled();
    // A period passed without polling: the window or the store's connection was busy, or the
    // list is not the pending one.
    void pollSkipped();

private:
    void setLost(bool lost);

    RequestStore &m_store;
    QTimer m_timer;
    int m_period = 0;
    std::function<bool()> m_mayPoll;
    std::function<QDateTime()> m_clock;
    RequestFilter m_filter;
    bool m_watching = false;
    qint32 m_baselineId = 0;
    qint64 m_reported = 0;
    bool m_lost = false;
};
