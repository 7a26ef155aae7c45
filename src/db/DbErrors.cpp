// The database object's error dialog and its log.
#include "DB_Dll.h"

#include "ErrorDialogText.h"
#include "Operator.h"
#include "StepRunner.h"
#include "TextFile.h"

#include <QDateTime>

// The path set in gLogErr wins whenever it is non-empty. Otherwise KVERR.LOG is looked up,
// ignoring case, in the program folder, with a separator added when the folder lacks one: "prog"
// becomes "prog/", while "prog\" stays as it is.
QString DB_Dll::errorLogPath() const
{
    if (!gLogErr.isEmpty())
        return gLogErr;
    QString folder = m_programFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return TextFile::findCaseInsensitive(folder, QStringLiteral("KVERR.LOG"));
}

// Each step goes through its own runner call, so the log path and the texts are prepared before
// anything is shown. The return value is the operator's answer narrowed to qint16.
qint16 DB_Dll::TratamientoErrores(const Failure &CodErr, std::optional<qint32> Botones, const QString &Rutina)
{
    StepRunner run(Policies::skipSilently());
    QString logFile;
    QString message;
    QString title;
    run.run([&] { logFile = errorLogPath(); });
    run.run([&] {
        message = ErrorDialogText::message(CodErr.number(), CodErr.description());
        title = ErrorDialogText::title(CodErr.source(), Rutina, ErrorDialogText::DatabaseDialog);
    });
    // A failure numbered 0 shows no dialog, writes no log line and returns 0.
    if (CodErr.number() == 0)
        return 0;
    int answer = 0;
    run.run([&] {
        // Without Botones, ErrorDialogText::DefaultButtons is used.
        answer = m_operator.messageBox(message, Botones.value_or(ErrorDialogText::DefaultButtons), title);
    });
    // Logged after the dialog so the line carries the answer; if the dialog step failed, the
    // answer recorded is still 0.
    run.run([&] {
        TextFile::appendLine(logFile,
                             ErrorDialogText::logLine(QDateTime::currentDateTime(), Rutina, message, answer));
    });
    return qint16(answer);
}
