#pragma once

#include "Failure.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

class Session;

// The operator error dialog of the shell and its log "KVERR.LOG". Shows the error (message,
// title, buttons and icon of ErrorDialogText, dialog number 2), appends one log line with the
// answer's word and returns the answer: 4 retry the failing step, 5 go on with the next one,
// anything else give up. An error number 0 shows and writes nothing and returns 0 (the log file is
// still created when missing).
qint16 AvisoOperador(Session &session, const Failure &error, std::optional<qint32> Botones = std::nullopt,
                     const QString &Rutina = {});

// Records a failed database script as a row of AUX_ERR on the shared connection. Failing steps are
// skipped silently; a row that cannot be written is lost.
void GrabarAuxErr(Session &session, const QString &SQL, qint32 NroError, const QString &Descripcion);

namespace ErrorLog {
inline constexpr const char *FileName = "KVERR.LOG";
// The folder of the log, ending in "/": the value of "tmp" when "temp" is set (both names in any
// letter case, as on the suite's Windows stations), otherwise TkSystem::DefaultDirectory().
QString folder(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// The log file's path in that folder (an existing file is found in any letter case).
QString path(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
} // namespace ErrorLog
