#pragma once

#include <QString>

class QWidget;

// A check that the program reaches its startup window where it is installed: with the environment
// variable CLAVESAUTORIZA_CHECK_STARTUP set (Settings::CheckStartup), the program waits until the
// window is on screen, prints one line naming it and its rows, and closes it as the supervisor
// would ("Salir"), so the session's end runs too.
// scripts/run-demo --check uses it on a new machine under a real X server.
namespace StartupCheck {

bool requested();
// Watches `window` (already shown) and closes it once it is exposed on screen.
void closeWhenShown(QWidget &window, int rows);

} // namespace StartupCheck
