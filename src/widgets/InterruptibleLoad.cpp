#include "InterruptibleLoad.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

InterruptibleLoad::InterruptibleLoad(QWidget *window, std::function<void()> show)
    : m_window(window), m_show(std::move(show))
{
    m_sinceEvents.start();
}

InterruptibleLoad::~InterruptibleLoad()
{
    // The keys typed meanwhile go to where they were typed, as if the load had been quick.
    for (Held &h : m_held)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    if (m_closeAsked && m_window)
        QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
}

bool InterruptibleLoad::breathe()
{
    if (m_stopped)
        return false;
    if (m_sinceEvents.elapsed() < IntervalMs)
        return true;
    return breatheNow();
}

bool InterruptibleLoad::breatheNow()
{
    if (m_stopped)
        return false;
    // Nothing to answer while the window is not on screen (the first load before it shows).
    if (m_window && m_window->isVisible()) {
        // The person's events first; the rows so far, when their turn has come, after them and
        // painted at once, so that the showing (a layout of the whole list) never lengthens the
        // time the window spends loading without answering.
        processEvents();
        if (m_show && !m_stopped && (!m_sinceShown.isValid() || m_sinceShown.elapsed() >= ShowIntervalMs)) {
            m_show();
            m_sinceShown.start();
            processEvents();
        }
    }
    m_sinceEvents.restart();
    return !m_stopped;
}

void InterruptibleLoad::processEvents()
{
    // Filtering only around the event processing leaves dialogs opened by the load itself (a
    // failure's question) working as usual.
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(this);
}

bool InterruptibleLoad::inWindow(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && m_window && (w == m_window || m_window->isAncestorOf(w));
}

bool InterruptibleLoad::eventFilter(QObject *watched, QEvent *event)
{
    if (!inWindow(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            m_stopped = true;
            return true;
        }
        m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        for (QObject *o = watched; o; o = o->parent())
            if (qobject_cast<QScrollBar *>(o))
                return false;
        return true;
    }
    case QEvent::Close:
        if (watched == m_window) {
            m_stopped = true;
            m_closeAsked = true;
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
