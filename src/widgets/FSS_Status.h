#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The status control: a message line under a looping three-picture animation, driven by three
// properties. The stop flag `gStop` is a member of each control, so two controls never share it.
class FSS_Status : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint16 Opcion READ Opcion WRITE setOpcion)
    Q_PROPERTY(QString Mensaje READ Mensaje WRITE setMensaje)
    Q_PROPERTY(bool gStop READ gStop WRITE setGStop)

public:
    static constexpr int Animaciones = 14;
    static constexpr int Cuadros = 3;
    static constexpr int PeriodoMs = 1000;

    explicit FSS_Status(QWidget *parent = nullptr);

    qint16 Opcion() const { return m_opcion; }
    void setOpcion(qint16 opcion) { m_opcion = opcion; }
    const QString &Mensaje() const { return m_mensaje; }
    void setMensaje(const QString &mensaje) { m_mensaje = mensaje; }
    bool gStop() const { return m_stop; }
    void setGStop(bool stop) { m_stop = stop; }

    // Places the pictures of the chosen animation and shows its first one.
    void Inicializar();

    // Index of the picture the next tick shows.
    qint16 imagenActual() const { return ImagenActual; }
    // The picture `index` of animation `animation` (1 to 14), or nullptr outside the ranges.
    QLabel *imagen(int animation, int index) const;

    QSize sizeHint() const override;

public slots:
    // One beat of `Timer1`; public so that a caller (or a test) can advance the control without waiting.
    void Timer1_Timer();

private:
    bool animacionValida() const { return m_opcion >= 1 && m_opcion <= Animaciones; }

    qint16 m_opcion = 0;
    QString m_mensaje;
    bool m_stop = false;
    qint16 ImagenActual = 0;

    QLabel *lblMsn = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *Img[Animaciones][Cuadros] = {};
};
