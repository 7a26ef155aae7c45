#include "ReplyLimit.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

ReplyLimit::ReplyLimit(QPlainTextEdit *reply, QLabel *room, QObject *parent)
    : QObject(parent), m_reply(reply), m_room(room)
{
    connect(m_reply, &QPlainTextEdit::textChanged, this, &ReplyLimit::enforce);
    m_reply->installEventFilter(this);
    enforce();
}

void ReplyLimit::setLimit(int characters)
{
    m_limit = characters > 0 ? characters : 0;
    enforce();
}

bool ReplyLimit::eventFilter(QObject *watched, QEvent *event)
{
    // Locking or unlocking the reply shows or hides the room left.
    if (watched == m_reply && event->type() == QEvent::ReadOnlyChange)
        enforce();
    return QObject::eventFilter(watched, event);
}

QString ReplyLimit::roomText(int left)
{
    if (left == 1)
        return QStringLiteral("Queda 1 carácter");
    return QStringLiteral("Quedan %1 caracteres").arg(left);
}

void ReplyLimit::enforce()
{
    if (m_enforcing)
        return;
    m_enforcing = true;
    const QString text = m_reply->toPlainText();
    // A stored reply is shown as it is; only what the supervisor types is held to the limit.
    if (m_limit > 0 && !m_reply->isReadOnly() && text.size() > m_limit) {
        // Cut at the cursor, where the excess was typed or pasted, so the text before it stays.
        QTextCursor cursor = m_reply->textCursor();
        const int excess = int(text.size()) - m_limit;
        const int end = cursor.position();
        const int start = qMax(0, end - excess);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (m_reply->toPlainText().size() > m_limit) {
            // The cursor sat too near the start: cut the end instead.
            m_reply->setPlainText(m_reply->toPlainText().left(m_limit));
            m_reply->moveCursor(QTextCursor::End);
        } else {
            m_reply->setTextCursor(cursor);
        }
    }
    const bool show = m_limit > 0 && !m_reply->isReadOnly();
    m_room->setVisible(show);
    if (show)
        m_room->setText(roomText(m_limit - int(m_reply->toPlainText().size())));
    m_enforcing = false;
}
