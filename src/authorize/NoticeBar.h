#pragma once

#include <QDateTime>
#include <QFrame>

class QLabel;
class QPushButton;

// The bar above the request list: the notice of new requests ("3 solicitudes nuevas" and the
// time) and the quiet "sin conexión" mark of a failed poll. Hidden while it has nothing to say.
class NoticeBar : public QFrame
{
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent = nullptr);

    // "1 solicitud nueva (10:42)", "3 solicitudes nuevas (10:42)".
    static QString noticeText(int count, const QDateTime &at);

    void showNotice(int count, const QDateTime &at);
    void clearNotice();
    QString notice() const;
    void setOffline(bool offline);
    bool isOffline() const { return m_offline; }
    // The notice's close button, reached with Tab like any other.
    QPushButton *closeButton() const { return m_close; }

signals:
    // The supervisor closed the notice.
    void dismissed();

private:
    void updateVisibility();

    QLabel *m_notice;
    QLabel *m_offlineMark;
    QPushButton *m_close;
    bool m_offline = false;
};
