#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// "Procesando Datos": the wait banner's window. It is modeless and half transparent; its animation
// runs while the thread processes events. The cancel request lives in the button's caption.
class Lbf_CtrlDisplay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Opacidad = 200; // of 255
    static constexpr int PeriodoMs = 100;
    static constexpr int Cuadros = 12;

    // Builds the window and runs its load (centring, caption of the button, first frame, opacity).
    explicit Lbf_CtrlDisplay(bool siempreVisible = false);

    // Line 0, 1 or 2 of the text.
    QString linea(int index) const;
    void setLinea(int index, const QString &text);

    void setPermiteCancelar(bool allowed);
    // True exactly when the operator pressed the cancel button.
    bool abortado() const;

    void setSiempreVisible(bool onTop);

    // Frame of the image list now shown (1 to 12).
    int cuadroActual() const { return m_cuadroActual; }

public slots:
    // One beat of `Timer1`; public so that a caller (or a test) can advance the animation without waiting.
    void Timer1_Timer();

private:
    void Form_Load();
    void CmdDisplayCancelar_Click();
    void mostrarCuadro(int number);

    QLabel *LblCtrol[3] = {};
    QPushButton *CmdDisplayCancelar = nullptr;
    QLabel *Image1 = nullptr;
    QList<QPixmap> ImageList1;
    QTimer *Timer1 = nullptr;
    qint16 m_contador = 0;
    int m_cuadroActual = 0;
};
