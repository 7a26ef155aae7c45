/*
 * The thin bar above the request list, with a bold notice label, a grey "sin conexión" mark and a
 * flat close button. `showNotice`, `clearNotice` and `setOffline` only change state, then call
 * `updateVisibility`. That call decides which parts show and hides the whole frame when there is
 * neither a notice nor an offline mark. Closing the notice clears it before emitting `dismissed`,
 * so listeners already see an empty notice. The offline mark is independent of the notice and
 * stays when the notice is closed.
 */
#include "NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NoticeBar::NoticeBar(QWidget *parent)
    : QFrame(parent), m_notice(new QLabel(this)),
      m_offlineMark(new QLabel(QStringLiteral("sin conexión"), this)), m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("FrmAviso"));
    setFrameShape(QFrame::StyledPanel);
    m_notice->setObjectName(QStringLiteral("LblAviso"));
    QFont bold = m_notice->font();
    bold.setBold(true);
    m_notice->setFont(bold);
    m_offlineMark->setObjectName(QStringLiteral("LblSinConexion"));
    QPalette grey = m_offlineMark->palette();
    grey.setColor(QPalette::WindowText, Qt::darkGray);
    m_offlineMark->setPalette(grey);
    m_close->setObjectName(QStringLiteral("CmdCerrarAviso"));
    m_close->setText(QStringLiteral("x"));
    m_close->setToolTip(QStringLiteral("Cerrar aviso"));
    m_close->setAccessibleName(QStringLiteral("Cerrar aviso"));
    m_close->setFlat(true);
    m_close->setAutoDefault(true); // Enter, like Space, closes it
    m_close->setFocusPolicy(Qt::StrongFocus);
    // The button is capped at the width of two "x" characters plus 16 pixels of padding, so it
    // stays a small square-ish target.
    m_close->setMaximumWidth(m_close->fontMetrics().horizontalAdvance(QStringLiteral("xx")) + 16);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(m_notice);
    layout->addStretch();
    layout->addWidget(m_offlineMark);
    layout->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, [this] {
        clearNotice();
        emit dismissed();
    });
    // Called once at construction so that a fresh bar, with no notice and online, starts hidden.
    updateVisibility();
}

QString NoticeBar::noticeText(int count, const QDateTime &at)
{
    // Only the hour and minute are shown; the date of `at` is ignored.
    const QString time = at.time().toString(QStringLiteral("HH:mm"));
    if (count == 1)
        return QStringLiteral("1 solicitud nueva (%1)").arg(time);
    return QStringLiteral("%1 solicitudes nuevas (%2)").arg(count).arg(time);
}

void NoticeBar::showNotice(int count, const QDateTime &at)
{
    m_notice->setText(noticeText(count, at));
    updateVisibility();
}

void NoticeBar::clearNotice()
{
    m_notice->clear();
    updateVisibility();
}

QString NoticeBar::notice() const
{
    return m_notice->text();
}

void NoticeBar::setOffline(bool offline)
{
    m_offline = offline;
    updateVisibility();
}

void NoticeBar::updateVisibility()
{
    // An empty label text is what "no notice" means here, so `showNotice` with a text is enough to
    // make the notice and the button appear.
    const bool hasNotice = !m_notice->text().isEmpty();
    m_notice->setVisible(hasNotice);
    m_close->setVisible(hasNotice);
    m_offlineMark->setVisible(m_offline);
    setVisible(hasNotice || m_offline);
}
