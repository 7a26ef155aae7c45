/*
 * Builds the banner window: a spinner picture beside three text lines, with a cancel button below.
 * The spinner's frames are drawn once into ImageList1, and Timer1 steps through them. Form_Load
 * sizes, fixes and centres the window after the widgets exist. Pressing cancel only relabels the
 * button, and abortado reads that label back, so the owner learns of a cancel by polling.
 */
#include "Lbf_CtrlDisplay.h"

#include "AnimationFrames.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Cancelar = QStringLiteral("&Cancelar");
const QString Abortado = QStringLiteral("Abortado");

// A title bar without a close box: the banner goes away only when its owner closes it.
constexpr Qt::WindowFlags BannerFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(bool siempreVisible)
    : QWidget(nullptr, BannerFlags | (siempreVisible ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setWindowModality(Qt::NonModal);

    // Frames are numbered from 1, matching bannerFrame and mostrarCuadro.
    for (int number = 1; number <= Cuadros; ++number)
        ImageList1.append(AnimationFrames::bannerFrame(number));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(AnimationFrames::BannerSize, AnimationFrames::BannerSize);

    auto *lines = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        LblCtrol[i] = new QLabel(this);
        LblCtrol[i]->setObjectName(QStringLiteral("LblCtrol%1").arg(i));
        // A fixed width keeps the banner from jumping about as the lines change.
        LblCtrol[i]->setMinimumWidth(320);
        // An ignored horizontal policy stops long text from widening the label past its minimum.
        LblCtrol[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(LblCtrol[i]);
    }
    QFont first = LblCtrol[0]->font();
    first.setBold(true);
    LblCtrol[0]->setFont(first);

    CmdDisplayCancelar = new QPushButton(this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setAutoDefault(false);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(Image1, 0, Qt::AlignVCenter);
    top->addLayout(lines, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdDisplayCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(top);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(PeriodoMs);
    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);

    Form_Load();
    Timer1->start();
}

void Lbf_CtrlDisplay::Form_Load()
{
    CmdDisplayCancelar->setText(Cancelar);
    mostrarCuadro(1);
    // Fit the window to its contents before centring, so the centre is the centre of what is shown.
    adjustSize();
    // Fixing the size at the fitted one means later line changes never resize the window.
    setFixedSize(size());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the primary screen's whole geometry, not its available area.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Opacidad is on a 0 to 255 scale, while Qt wants 0 to 1.
    setWindowOpacity(Opacidad / 255.0);
}

QString Lbf_CtrlDisplay::linea(int index) const
{
    return index >= 0 && index < 3 ? LblCtrol[index]->text() : QString();
}

void Lbf_CtrlDisplay::setLinea(int index, const QString &text)
{
    // Unchanged text is skipped to avoid a needless repaint.
    if (index < 0 || index >= 3 || LblCtrol[index]->text() == text)
        return;
    LblCtrol[index]->setText(text);
    // Uses an immediate repaint rather than update, so the new text shows even while the caller
    // keeps the event loop busy.
    if (isVisible())
        repaint();
}

void Lbf_CtrlDisplay::setPermiteCancelar(bool allowed)
{
    CmdDisplayCancelar->setVisible(allowed);
}

bool Lbf_CtrlDisplay::abortado() const
{
    // Only the click handler sets this text, and only construction sets it back. Once pressed, the
    // banner reports cancel until it is destroyed.
    return CmdDisplayCancelar->text() == Abortado;
}

void Lbf_CtrlDisplay::setSiempreVisible(bool onTop)
{
    // Returns early when nothing changes, sparing the hide-and-show below.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool shown = isVisible();
    // Changing the flags of a shown window hides it; show it again where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        show();
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    ++m_contador;
    mostrarCuadro(m_contador);
    // Counts from 1 to Cuadros and then back to 0, so after frame Cuadros the next tick shows
    // frame 1 again.
    if (m_contador == Cuadros)
        m_contador = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    CmdDisplayCancelar->setText(Abortado);
}

void Lbf_CtrlDisplay::mostrarCuadro(int number)
{
    // Out-of-range numbers leave the current picture and m_cuadroActual as they were.
    if (number < 1 || number > ImageList1.size())
        return;
    m_cuadroActual = number;
    Image1->setPixmap(ImageList1.at(number - 1));
}
