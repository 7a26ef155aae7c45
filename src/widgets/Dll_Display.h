#pragma once

#include <QVariant>
#include <memory>
#include <optional>

class Lbf_CtrlDisplay;

// The wait banner. The program keeps one instance in its session context; long steps call
// CartelMostrar between pieces of work, which also lets the banner animate and see the cancel button.
class Dll_Display
{
public:
    // A line of CartelMostrar: std::nullopt keeps the line's text, a null QVariant empties it.
    using Linea = std::optional<QVariant>;

    Dll_Display();
    ~Dll_Display();
    Dll_Display(const Dll_Display &) = delete;
    Dll_Display &operator=(const Dll_Display &) = delete;

    // Shows the banner modeless with `Titulo` as caption; the cancel button only when `PermiteCancelar`.
    // Never reports a failure.
    void CartelInicio(const QString &Titulo, bool PermiteCancelar);
    // Replaces the lines given, repaints, sets `Cancelado` when the operator pressed cancel and
    // processes pending events once. On a closed banner it creates the window without showing it.
    void CartelMostrar(bool &Cancelado, const Linea &L1 = std::nullopt, const Linea &l2 = std::nullopt,
                       const Linea &l3 = std::nullopt);
    // Hides and releases the window; harmless when no banner is open.
    void CartelCerrar();

    // Keeps the banner above other windows (now and for the windows opened later).
    void setSiempre_Visible(bool onTop);

    // The window currently open, or nullptr.
    Lbf_CtrlDisplay *ventana() const { return m_ventana.get(); }

private:
    Lbf_CtrlDisplay &abrir();

    std::unique_ptr<Lbf_CtrlDisplay> m_ventana;
    bool m_siempreVisible = false;
};
