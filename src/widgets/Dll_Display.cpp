/*
 * Owns the banner window lazily. abrir creates it on first need with the stored always-on-top
 * choice, and the Cartel functions fill, show and report on it. CartelCerrar destroys it, so the
 * next banner starts fresh.
 */
#include "Dll_Display.h"

#include "Lbf_CtrlDisplay.h"

#include <QCoreApplication>

Dll_Display::Dll_Display() = default;

Dll_Display::~Dll_Display() = default;

Lbf_CtrlDisplay &Dll_Display::abrir()
{
    if (!m_ventana)
        m_ventana = std::make_unique<Lbf_CtrlDisplay>(m_siempreVisible);
    return *m_ventana;
}

void Dll_Display::CartelInicio(const QString &Titulo, bool PermiteCancelar)
{
    // The banner only informs: nothing here may stop the step that opens it.
    try {
        Lbf_CtrlDisplay &ventana = abrir();
        ventana.setWindowTitle(Titulo);
        ventana.setPermiteCancelar(PermiteCancelar);
        ventana.show();
    } catch (...) {
    }
}

void Dll_Display::CartelMostrar(bool &Cancelado, const Linea &L1, const Linea &l2, const Linea &l3)
{
    Lbf_CtrlDisplay &ventana = abrir();
    const Linea *lineas[] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i) {
        if (lineas[i]->has_value())
            ventana.setLinea(i, (*lineas[i])->isNull() ? QString() : (*lineas[i])->toString());
    }
    if (ventana.isVisible())
        ventana.repaint();
    // The cancel state lives in the window, so it resets only when CartelCerrar drops the window.
    Cancelado = ventana.abortado();
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    try {
        if (m_ventana)
            m_ventana->hide();
    } catch (...) {
    }
    // Runs even if hiding threw, so the window is always released.
    m_ventana.reset();
}

void Dll_Display::setSiempre_Visible(bool onTop)
{
    m_siempreVisible = onTop;
    if (m_ventana)
        m_ventana->setSiempreVisible(onTop);
}
