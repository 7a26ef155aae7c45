#pragma once

#include <QDateTime>
#include <QString>

// The operator error dialog's texts and the error-log line, shared by the shell's dialog and the
// database object's twin (which differ only in the dialog number at the end of the title).
namespace ErrorDialogText {

inline constexpr int DefaultButtons = 18; // Abort, Retry, Ignore with the critical icon
inline constexpr int ShellDialog = 2;
inline constexpr int DatabaseDialog = 5;

// "Ha ocurrido el Siguiente Error (" + number + ") " + trimmed description
QString message(qint32 number, const QString &description);
// " - " + routine when given, else ""
QString routinePart(const QString &routine);
// source + routine part + " Aviso al operador!!! - N "
QString title(const QString &source, const QString &routine, int dialogNumber);
// The log word of a message-box answer ("Reintentar", "Ignorar" ...; "" for OK and unknown).
QString answerWord(int answer);
// "MM-DD-YYYY HH:MM:SS Rutina: <routine part> Mensaje <message> Respondió : <word>"
QString logLine(const QDateTime &moment, const QString &routine, const QString &message, int answer);

} // namespace ErrorDialogText
