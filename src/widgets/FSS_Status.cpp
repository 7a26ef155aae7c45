/*
 * Builds every animation picture as a hidden label up front, then flips their visibility once a
 * second. The Opcion property selects which animation Timer1_Timer cycles through, and Mensaje is
 * copied to the message line on each tick. gStop freezes the pictures while still letting the
 * message update. Inicializar must follow setting Opcion, since it is what places that animation's
 * labels.
 */
#include "FSS_Status.h"

#include "AnimationFrames.h"

#include <QLabel>
#include <QTimer>

namespace {

// The control's layout is given in twips; at the usual 96 dots per inch a pixel is 15 twips.
constexpr int twips(int value)
{
    // Integer division: 1380 twips give 92 pixels, and 105 give 7.
    return value / 15;
}

constexpr int Width = 200;
constexpr int Height = 84;
constexpr int MessageTop = 62;

} // namespace

FSS_Status::FSS_Status(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FSS_Status"));
    resize(Width, Height);
    setMinimumSize(Width, Height);

    for (int a = 0; a < Animaciones; ++a) {
        for (int i = 0; i < Cuadros; ++i) {
            auto *picture = new QLabel(this);
            picture->setObjectName(QStringLiteral("Img%1_%2").arg(a + 1).arg(i));
            picture->setPixmap(AnimationFrames::statusFrame(a + 1, i));
            picture->setFixedSize(AnimationFrames::StatusSize, AnimationFrames::StatusSize);
            picture->hide();
            Img[a][i] = picture;
        }
    }

    lblMsn = new QLabel(QStringLiteral("..."), this);
    lblMsn->setObjectName(QStringLiteral("lblMsn"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(8.25);
    font.setBold(true);
    lblMsn->setFont(font);
    lblMsn->setAlignment(Qt::AlignCenter);
    lblMsn->setGeometry(0, MessageTop, Width, Height - MessageTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(PeriodoMs);
    connect(Timer1, &QTimer::timeout, this, &FSS_Status::Timer1_Timer);
    // Started here, so ticks run from construction on, whether or not the control is shown.
    Timer1->start();
}

QSize FSS_Status::sizeHint() const
{
    return {Width, Height};
}

QLabel *FSS_Status::imagen(int animation, int index) const
{
    if (animation < 1 || animation > Animaciones || index < 0 || index >= Cuadros)
        return nullptr;
    return Img[animation - 1][index];
}

void FSS_Status::Inicializar()
{
    if (!animacionValida())
        return;
    QLabel *const *pictures = Img[m_opcion - 1];
    pictures[0]->move(twips(1380), twips(360));
    pictures[1]->move(twips(1380), twips(360));
    // The third picture sits higher and further left, at (84, 7) against (92, 24) for the first
    // two.
    pictures[2]->move(twips(1260), twips(105));
    pictures[0]->show();
}

void FSS_Status::Timer1_Timer()
{
    lblMsn->setText(m_mensaje);
    if (m_stop)
        return;
    // Wraps after the last picture, so successive ticks show 0, 1, 2, 0. The counter advances even
    // when Opcion names no animation.
    if (ImagenActual > Cuadros - 1)
        ImagenActual = 0;
    if (animacionValida()) {
        for (int i = 0; i < Cuadros; ++i)
            Img[m_opcion - 1][i]->setVisible(i == ImagenActual);
    }
    ++ImagenActual;
}
