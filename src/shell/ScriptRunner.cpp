/*
 * Sends a script's non-blank items as one batch that begins with BEGIN TRANSACTION. The
 * connection's error list, not the exception, decides whether to commit or roll back. The steps
 * follow the operator's dialog answer, and NroError is set only when no step has left. On errors
 * the batch is rolled back and logged to AUX_ERR with the first native error, and it is shown
 * unless the error was an ignored one.
 */
#include "ScriptRunner.h"

#include "DB_Dll.h"
#include "ErrorReport.h"
#include "Operator.h"
#include "Session.h"
#include "StepRunner.h"

namespace {

constexpr qint32 DuplicateKey = 2627;
constexpr qint32 ConstraintConflict = 547;
const QChar CR(13);

} // namespace

void GActualizarDatoScript(Session &session, const QStringList &Script, bool &HayError, qint32 &NroError,
                           bool IgnoraDuplicados, bool IgnoraFK, QString &SqlEjecutado, QString &MensajeError,
                           bool MostrarMensaje)
{
    HayError = false;
    QString items;
    for (const QString &item : Script)
        if (!item.trimmed().isEmpty())
            items += CR + item;
    if (items.isEmpty())
        return;

    DB_Dll &db = session.gDB();
    StepRunner steps(Policies::byAnswer([&session](const Failure &failure) {
        return AvisoOperador(session, failure, std::nullopt, QStringLiteral("GActualizarDatoScript"));
    }));
    // Script {"A", " ", "B"} gives "BEGIN TRANSACTION " CR CR CR "A" CR "B" CR.
    const QString batch = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + items + CR;
    qint32 native = 0;
    QString message;

    steps.run([&] {
        SqlEjecutado = batch;
        // Errors left by an earlier statement would otherwise be taken for this script's.
        db.gCnn().errors().clear();
        try {
            db.EjecutaConsultaSQL(batch);
        } catch (const Failure &) {
            // The statements' own errors are read from the connection below.
        }
    });
    steps.run([&] {
        ErrorList &errors = db.gCnn().errors();
        if (errors.isEmpty())
            return;
        // The first reported error alone decides NroError and whether the error is ignored.
        native = errors.first().nativeError;
        HayError = true;
        // Every error the database reported, one line each.
        for (const ProviderError &e : errors.items())
            message += QString::number(e.nativeError) + QStringLiteral(" : ") + e.description +
                       QStringLiteral("\r\n");
        MensajeError = message;
        // An ignored error clears message, so AUX_ERR gets an empty description and no box is
        // shown.
        if ((IgnoraDuplicados && native == DuplicateKey) || (IgnoraFK && native == ConstraintConflict)) {
            MensajeError = errors.first().description;
            message.clear();
        }
        // Clearing the list keeps these errors from being read by the next script on the
        // connection.
        errors.clear();
    });
    if (steps.hasLeft())
        return;

    if (HayError) {
        steps.run([&] {
            try {
                // A rollback that fails is dropped, so recording and showing the errors still go
                // ahead.
                db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            } catch (const Failure &) {
            }
        });
        steps.run([&] { GrabarAuxErr(session, batch, native, message); });
        steps.run([&] {
            if (!message.trimmed().isEmpty() && MostrarMensaje)
                session.operatorSeam().messageBox(message, MsgBox::OkOnly | MsgBox::Critical,
                                                  QStringLiteral("Aviso al Operador!"));
        });
    } else {
        steps.run([&] { db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")); });
    }
    // A step that left keeps the caller's NroError; a success sets it to 0.
    if (!steps.hasLeft())
        NroError = native;
}
