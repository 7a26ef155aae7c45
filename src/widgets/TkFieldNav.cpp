/*
 * Stateless keyboard helpers for a window's input fields: MoveFocusByKey walks Qt's focus chain
 * from the given widget and marks a key consumed only when the focus moved, while FindFieldIndex
 * locates a field by its DataField property.
 */
#include "TkFieldNav.h"

#include <QVariant>
#include <QWidget>

bool TkFieldNav::IsConfirmKey(int &key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

void TkFieldNav::MoveFocusByKey(int &key, QWidget *from)
{
    if (!from)
        return;
    bool forward;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        forward = false;
        break;
    default:
        return;
    }

    // Walk the window's tab chain as Tab itself does, skipping what cannot take the focus.
    QWidget *window = from->window();
    QWidget *w = from;
    // The walk ends without moving when the chain runs out or wraps back to from, leaving the key
    // unchanged.
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        // Widgets of other windows and widgets with a focus proxy are passed over, as are disabled
        // or hidden ones.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window) && !w->focusProxy())
            break;
    }
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    key = 0;
}

void TkFieldNav::FilterKeyPress(QWidget *control, QChar &ch)
{
    Q_UNUSED(control);
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
        ch = QChar(0);
}

int TkFieldNav::FindFieldIndex(const QString &name, const QList<QWidget *> &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        const QWidget *field = fields[i];
        if (field && field->property(DataFieldProperty).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
