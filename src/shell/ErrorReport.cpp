/*
 * Shows the operator error dialog and logs its answer, records failed scripts in AUX_ERR and
 * locates the error log. AvisoOperador touches the log file first. For a nonzero error it then
 * asks the session's TkFunctions for the dialog and appends one line that ErrorDialogText builds
 * from the session clock, the routine, the message and the answer. GrabarAuxErr runs each field
 * write as its own silently skipped step.
 */
#include "ErrorReport.h"

#include "DB_Dll.h"
#include "DatePatterns.h"
#include "ErrorDialogText.h"
#include "Session.h"
#include "StepRunner.h"
#include "TextFile.h"
#include "TkFunctions.h"
#include "TkSystem.h"

namespace {

// An environment variable's value, its name matched without regard to letter case.
QString variable(const QProcessEnvironment &environment, const QString &name)
{
    // The first key that matches wins; when several keys differ only in letter case, the order of
    // keys() decides which one.
    const QStringList keys = environment.keys();
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    return {};
}

} // namespace

namespace ErrorLog {

QString folder(const QProcessEnvironment &environment)
{
    QString result;
    // The suite's rule: "temp" only tells whether to look at "tmp".
    if (!variable(environment, QStringLiteral("temp")).isEmpty())
        result = variable(environment, QStringLiteral("tmp"));
    // Only the value of "tmp" is trimmed here; when "temp" is unset or empty, result stays empty
    // and the default directory is used.
    result = result.trimmed();
    if (result.isEmpty())
        result = TkSystem::DefaultDirectory();
    result = TkFunctions::EnsureTrailingSeparator(result);
    // Whatever EnsureTrailingSeparator appended, the folder is made to end in "/" so that path()
    // can join the file name directly.
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString path(const QProcessEnvironment &environment)
{
    return TextFile::findCaseInsensitive(folder(environment), QString::fromLatin1(FileName));
}

} // namespace ErrorLog

qint16 AvisoOperador(Session &session, const Failure &error, std::optional<qint32> Botones,
                     const QString &Rutina)
{
    const QString logPath = ErrorLog::path();
    // A log that cannot be created only loses its line; the dialog is still shown.
    TextFile::touch(logPath);
    if (error.number() == 0)
        return 0;

    const int answer = session.tkFunctions().ShowErrorDialog(
        error, Botones.value_or(ErrorDialogText::DefaultButtons), Rutina);
    TextFile::appendLine(logPath, ErrorDialogText::logLine(
                                      session.now(), Rutina,
                                      ErrorDialogText::message(error.number(), error.description()), answer));
    // The answer is narrowed to 16 bits for the caller.
    return qint16(answer);
}

void GrabarAuxErr(Session &session, const QString &SQL, qint32 NroError, const QString &Descripcion)
{
    DB_Dll &db = session.gDB();
    Recordset rs;
    StepRunner steps(Policies::skipSilently());
    steps.run([&] {
        // The single-row select only opens an updatable recordset on AUX_ERR so that a row can be
        // added.
        db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr, 2, 3,
                          -1, true);
    });
    steps.run([&] { rs.addNew(); });
    // Each field is its own step, so a failing column leaves that field unset while the row is
    // still added and updated.
    steps.run([&] { rs.setValue(QStringLiteral("Proceso"), session.executableName()); });
    steps.run([&] {
        rs.setValue(QStringLiteral("fecha"),
                    DatePatterns::format(session.now(), FormatoFecha() + QLatin1Char(' ') + FormatoHora()));
    });
    steps.run([&] { rs.setValue(QStringLiteral("Error"), NroError); });
    steps.run(
        [&] { rs.setValue(QStringLiteral("Descripcion"), TkFunctions::TruncateText(Descripcion, 250)); });
    steps.run([&] { rs.setValue(QStringLiteral("SQL"), SQL); });
    steps.run([&] { rs.setValue(QStringLiteral("PC"), TkSystem::ComputerName()); });
    steps.run([&] { rs.setValue(QStringLiteral("Usuario"), db.gUsuario); });
    steps.run([&] { rs.update(); });
    steps.run([&] { db.CierraRecordset(rs); });
}
