#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QEvent;

// A long load in a window that stays live. Called once per row, it lets the event loop run every
// few tens of milliseconds, and then, every few hundred, `show` hands the rows so far to the views
// and they paint, so the window scrolls and answers. Escape, or closing the window, stops the load at once;
// the person's other keys wait and reach the window, in order, when the load ends; clicks in the window
// (other than on its scroll bars) are dropped meanwhile, since a button or a row clicked then would start
// other work in the middle of the load. A close asked for during the load happens once it has ended.
class InterruptibleLoad : public QObject
{
public:
    // How long the window goes at most without its events, leaving room for painting them.
    static constexpr int IntervalMs = 30;
    // How often the rows read so far are shown: each showing lays out and paints the list again,
    // which over a long list costs more than reading the rows in between.
    static constexpr int ShowIntervalMs = 250;

    explicit InterruptibleLoad(QWidget *window, std::function<void()> show = {});
    ~InterruptibleLoad() override;
    InterruptibleLoad(const InterruptibleLoad &) = delete;
    InterruptibleLoad &operator=(const InterruptibleLoad &) = delete;

    // False once the person has stopped the load.
    bool proceed()
    {
        if (++m_rows < RowsPerCheck)
            return !m_stopped;
        m_rows = 0;
        return breathe();
    }
    bool stopped() const { return m_stopped; }
    // Lets the events run when their time has come (breatheNow: whatever the time), for work
    // that is not done row by row, such as the passes of a sort; false once the load is stopped.
    bool breathe();
    bool breatheNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int RowsPerCheck = 256;
    bool inWindow(QObject *o) const;
    void processEvents();

    QPointer<QWidget> m_window;
    std::function<void()> m_show;
    QElapsedTimer m_sinceEvents;
    QElapsedTimer m_sinceShown; // invalid until the rows are first shown
    int m_rows = 0;
    bool m_stopped = false;
    bool m_closeAsked = false;
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
};
