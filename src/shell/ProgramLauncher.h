#pragma once

#include <QString>

class Session;

// Starts another program of the suite and hands it the current connection and login on its
// command line (a single argument, LauncherCommandLine below). Programa is a designation: a bare
// program name of the program folder, "SHELL:" + such a name, or "SHELL:" + a full path.
// Parametro loses everything up to its first blank (the caller's variable too). IdProceso receives
// the new process's id, 0 when nothing started; then "Opcion no Implementada!" is shown.
//
// A start that fails shows the operator error dialog ("MenuExes"): "Reintentar" tries again,
// "Ignorar" goes on (to "Opcion no Implementada!"), anything else ends silently. Retries are
// capped at MaxStartRetries: a start that still fails after them goes on as "Ignorar" without
// asking again, so a missing program cannot keep the operator in the dialog for ever.
void MenuExes(Session &session, const QString &Programa, QString &Parametro, qint32 &IdProceso);

namespace ProgramLauncher {
inline constexpr int MaxStartRetries = 2;
// The text appended to the program designation, as the suite writes it.
QString commandLine(Session &session, const QString &Parametro);
// The path MenuExes starts for a designation.
QString programPath(Session &session, const QString &Programa);
} // namespace ProgramLauncher
