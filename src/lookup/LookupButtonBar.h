#pragma once

#include <QFrame>
#include <QRect>
#include <QSize>

class QPushButton;

// The bottom bar of the lookup list: "&Aceptar" at the left, "&Cancelar" in the middle and
// "&Nueva Busqueda" at the right. Without "&Nueva Busqueda" (the option pickers) "&Cancelar"
// takes its place at the right, and when the bar is too narrow for both remaining buttons they
// share it at half of "&Aceptar"'s width each. "&Marcar", when shown, follows "&Aceptar".
// The buttons are placed again on every resize; margins are twips of the suite's layout.
class LookupButtonBar : public QFrame
{
    Q_OBJECT

public:
    struct Places
    {
        QRect aceptar, marcar, cancelar, nueva;
    };
    // Where the buttons go in a bar `width` wide and `height` high, from their natural sizes.
    // `twip` converts the layout's twips to pixels. Hidden buttons get an empty rectangle.
    static Places place(int width, int height, QSize aceptar, QSize marcar, QSize cancelar, QSize nueva,
                        bool marcarShown, bool nuevaShown, double pixelsPerTwip);

    LookupButtonBar(QPushButton *aceptar, QPushButton *marcar, QPushButton *cancelar, QPushButton *nueva,
                    QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeButtons();

    QPushButton *m_aceptar;
    QPushButton *m_marcar;
    QPushButton *m_cancelar;
    QPushButton *m_nueva;
};
