/*
 * Builds the texts of the error dialog and its log line: the message with the error number, the
 * title from source, routine and dialog number, and a log line with the moment, the routine, the
 * message and the word for the answer.
 */
#include "ErrorDialogText.h"

namespace ErrorDialogText {

QString message(qint32 number, const QString &description)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(number) +
           QStringLiteral(") ") + description.trimmed();
}

QString routinePart(const QString &routine)
{
    // An empty routine adds nothing, so neither the title nor the log line gets a stray " - ".
    return routine.isEmpty() ? QString() : QStringLiteral(" - ") + routine;
}

QString title(const QString &source, const QString &routine, int dialogNumber)
{
    return source + routinePart(routine) + QStringLiteral(" Aviso al operador!!! - %1 ").arg(dialogNumber);
}

QString answerWord(int answer)
{
    // Codes 2 to 7 each map to a word; any other code, 1 included, gives an empty word, so the log
    // line then ends after "Respondió : ".
    switch (answer) {
    case 2:
        return QStringLiteral("Cancelar");
    case 3:
        return QStringLiteral("Abortar");
    case 4:
        return QStringLiteral("Reintentar");
    case 5:
        return QStringLiteral("Ignorar");
    case 6:
        return QStringLiteral("Sí");
    case 7:
        return QStringLiteral("No");
    default:
        return {};
    }
}

QString logLine(const QDateTime &moment, const QString &routine, const QString &message, int answer)
{
    // The routine part's leading blank is trimmed, so routine "Guardar" gives "Rutina: - Guardar";
    // the moment is written month first.
    return moment.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") +
           routinePart(routine).trimmed() + QStringLiteral(" Mensaje ") + message.trimmed() +
           QStringLiteral(" Respondió : ") + answerWord(answer);
}

} // namespace ErrorDialogText
