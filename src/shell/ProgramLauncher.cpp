/*
 * Builds the command line and program path for another suite program and starts it detached.
 * MenuExes trims Parametro and then runs three steps under one policy: after MaxStartRetries retry
 * answers, later failures go on without the dialog. A missing file or a refused start throws
 * Failure 53, which that policy handles. IdProceso is reset first, so it stays 0 unless a start
 * succeeds.
 */
#include "ProgramLauncher.h"

#include "DB_Dll.h"
#include "ErrorReport.h"
#include "Operator.h"
#include "Session.h"
#include "StepRunner.h"

#include <QFileInfo>
#include <QProcess>

namespace ProgramLauncher {

QString commandLine(Session &session, const QString &Parametro)
{
    DB_Dll &db = session.gDB();
    // The fields are joined with "; " into one string, which MenuExes passes as the program's only
    // argument.
    return QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
           QStringLiteral("; @usuario=") + db.gUsuario + QStringLiteral("; @Password=") + db.gUserPassWord +
           QStringLiteral("; @ParametroAdicional=") + Parametro +
           QStringLiteral("; vexa@ ; @UsuarioLogeado = ") + session.gUsuarioLogeado +
           QStringLiteral("; @Caja=") + session.gCaja + QLatin1Char(';');
}

QString programPath(Session &session, const QString &Programa)
{
    // A designation with a folder is "SHELL:" followed by a full path.
    if (Programa.contains(QLatin1Char('/')) || Programa.contains(QLatin1Char('\\')))
        return Programa.mid(6);
    // "SHELL" found anywhere in the name, in any case, also cuts six characters before the program
    // folder is prefixed.
    if (Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive))
        return session.programFolder() + Programa.mid(6);
    return session.programFolder() + Programa;
}

} // namespace ProgramLauncher

void MenuExes(Session &session, const QString &Programa, QString &Parametro, qint32 &IdProceso)
{
    // "MENU 12 A" becomes "12 A"; a text without a blank stays whole.
    const int blank = int(Parametro.indexOf(QLatin1Char(' ')));
    if (blank >= 0)
        Parametro = Parametro.mid(blank + 1);

    int retries = 0;
    StepRunner steps([&](const Failure &failure) {
        // retries counts only the retry answers; once it reaches the cap, a failure moves on
        // without a dialog.
        if (retries >= ProgramLauncher::MaxStartRetries)
            return StepOutcome::Next;
        const int answer = AvisoOperador(session, failure, std::nullopt, QStringLiteral("MenuExes"));
        if (answer == MsgBox::Retry)
            ++retries;
        return Policies::outcomeOfAnswer(answer);
    });

    QString arguments;
    QString path;
    IdProceso = 0;
    steps.run([&] { arguments = ProgramLauncher::commandLine(session, Parametro); });
    steps.run([&] { path = ProgramLauncher::programPath(session, Programa); });
    steps.run([&] {
        // The command line reaches the program unchanged, as its one argument.
        qint64 pid = 0;
        const QFileInfo program(path);
        // A path that is not an existing file is refused before starting, so it reports the same
        // Failure 53 as a start that fails.
        if (!program.isFile() || !QProcess::startDetached(path, {arguments}, session.programFolder(), &pid))
            throw Failure(53, QStringLiteral("File not found"), session.executableName());
        IdProceso = qint32(pid);
    });
    if (steps.hasLeft())
        return;
    // IdProceso is 0 here after an ignored failure or after the retries ran out.
    if (IdProceso == 0)
        session.operatorSeam().messageBox(QStringLiteral("Opcion no Implementada!") + QChar(13) +
                                              QStringLiteral("Comuniquese con su proveedor de sistemas"),
                                          MsgBox::OkOnly | MsgBox::Critical, QStringLiteral("Atención"));
}
