#pragma once

#include <QObject>

class QLabel;
class QPlainTextEdit;

// Keeps the reply within what its column holds and shows the room left, so that a reply never
// fails for its length after the supervisor pressed the button.
class ReplyLimit : public QObject
{
    Q_OBJECT

public:
    ReplyLimit(QPlainTextEdit *reply, QLabel *room, QObject *parent = nullptr);

    // The column's size in characters; 0 when the column sets no limit we know of.
    void setLimit(int characters);
    int limit() const { return m_limit; }

    // "Quedan 12 caracteres"; "" without a limit.
    static QString roomText(int left);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enforce();

    QPlainTextEdit *m_reply;
    QLabel *m_room;
    int m_limit = 0;
    bool m_enforcing = false;
};
