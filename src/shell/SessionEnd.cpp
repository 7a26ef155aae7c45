/*
 * Ends a session: RegistrarEgreso writes the end time into this run's access-log row with one SQL
 * UPDATE run as a StepRunner step, and CerrarSesion calls it before Session::releaseShared.
 */
#include "SessionEnd.h"

#include "DB_Dll.h"
#include "DatePatterns.h"
#include "Operator.h"
#include "Session.h"
#include "StepRunner.h"

#include <QCoreApplication>

void RegistrarEgreso(Session &session)
{
    // On a failing step, the operator sees the failure's description under the application's name,
    // or the executable's name when that is empty.
    StepRunner steps([&session](const Failure &failure) {
        // The program's default title, as the platform's message box gives it.
        const QString title = QCoreApplication::applicationName().isEmpty()
                                  ? session.executableName()
                                  : QCoreApplication::applicationName();
        session.operatorSeam().messageBox(failure.description(), MsgBox::OkOnly, title);
        return StepOutcome::Leave;
    });
    steps.run([&] {
        // EGRESO is written as text in the FormatoFecha plus FormatoHora pattern (dd/mm/yy hh:mm),
        // and the EGRESO IS NULL condition keeps a later call from overwriting an end time already
        // written.
        const QString sql =
            QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '") +
            DatePatterns::format(session.now(), FormatoFecha() + QLatin1Char(' ') + FormatoHora()) +
            QLatin1Char('\'') + QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
            QString::number(session.gIdAcceso);
        session.gDB().EjecutaConsultaSQL(sql);
    });
}

void CerrarSesion(Session &session)
{
    RegistrarEgreso(session);
    session.releaseShared();
}
