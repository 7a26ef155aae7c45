#include "LookupButtonBar.h"

#include <QEvent>
#include <QPushButton>

namespace {

constexpr double LeftGap = 100;  // twips from the left edge to "&Aceptar"
constexpr double RightGap = 150; // twips from the right button to the right edge
constexpr double BothNeed = 400; // twips beside the two buttons a picker's bar needs
constexpr double Spacing = 60;   // twips between "&Aceptar" and "&Marcar"
constexpr double Padding = 60;   // twips above and below the buttons

} // namespace

LookupButtonBar::Places LookupButtonBar::place(int width, int height, QSize aceptar, QSize marcar,
                                               QSize cancelar, QSize nueva, bool marcarShown, bool nuevaShown,
                                               double pixelsPerTwip)
{
    const auto px = [pixelsPerTwip](double twips) { return qRound(twips * pixelsPerTwip); };
    const auto at = [height](int left, QSize size) {
        return QRect(left, qMax(0, (height - size.height()) / 2), size.width(), size.height());
    };
    Places p;
    p.aceptar = at(px(LeftGap), aceptar);
    if (marcarShown)
        p.marcar = at(p.aceptar.right() + 1 + px(Spacing), marcar);
    if (nuevaShown) {
        p.cancelar = at((width - cancelar.width()) / 2, cancelar);
        // Each right-hand button keeps its own width from the edge, so a wider one is not cut.
        p.nueva = at(width - (nueva.width() + px(RightGap)), nueva);
        return p;
    }
    if (aceptar.width() + cancelar.width() + px(BothNeed) > width) {
        // Too narrow: both at half of Aceptar's natural width (never halved again on the next resize).
        const int half = aceptar.width() / 2;
        p.aceptar.setWidth(half);
        p.cancelar = at(width - (half + px(RightGap)), QSize(half, cancelar.height()));
    } else {
        p.cancelar = at(width - (cancelar.width() + px(RightGap)), cancelar);
    }
    return p;
}

LookupButtonBar::LookupButtonBar(QPushButton *aceptar, QPushButton *marcar, QPushButton *cancelar,
                                 QPushButton *nueva, QWidget *parent)
    : QFrame(parent), m_aceptar(aceptar), m_marcar(marcar), m_cancelar(cancelar), m_nueva(nueva)
{
    for (QPushButton *b : {m_aceptar, m_marcar, m_cancelar, m_nueva}) {
        b->setParent(this);
        // Showing or hiding a button changes the places of the others.
        b->installEventFilter(this);
    }
}

QSize LookupButtonBar::sizeHint() const
{
    const double perTwip = logicalDpiX() / 1440.0;
    int width = qRound((LeftGap + RightGap + BothNeed) * perTwip);
    int height = 0;
    for (const QPushButton *b : {m_aceptar, m_marcar, m_cancelar, m_nueva}) {
        if (b->isVisibleTo(this))
            width += b->sizeHint().width();
        height = qMax(height, b->sizeHint().height());
    }
    return {width, height + qRound(2 * Padding * logicalDpiY() / 1440.0)};
}

QSize LookupButtonBar::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void LookupButtonBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeButtons();
}

bool LookupButtonBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        updateGeometry();
        placeButtons();
    }
    return QFrame::eventFilter(watched, event);
}

void LookupButtonBar::placeButtons()
{
    const Places p =
        place(width(), height(), m_aceptar->sizeHint(), m_marcar->sizeHint(), m_cancelar->sizeHint(),
              m_nueva->sizeHint(), !m_marcar->isHidden(), !m_nueva->isHidden(), logicalDpiX() / 1440.0);
    m_aceptar->setGeometry(p.aceptar);
    m_cancelar->setGeometry(p.cancelar);
    if (!m_marcar->isHidden())
        m_marcar->setGeometry(p.marcar);
    if (!m_nueva->isHidden())
        m_nueva->setGeometry(p.nueva);
}
