// Result sets and statement execution, with the lost-connection recovery.
#include "DB_Dll.h"

#include "DbText.h"
#include "Operator.h"
#include "StatementWords.h"
#include "StepRunner.h"

using StatementWords::hasWord;

// Translation needs both the target connection string to be Oracle and ConvOracle, and ORACLE_Dicc
// also checks the object's own isOracle.
void DB_Dll::openRecordsetStep(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                               qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    Connection &cn = Conexionactiva ? *Conexionactiva : gCnn();
    const bool oracle = ConnectionString(cn.connectionString()).isOracle();
    Lrcs.open(oracle && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, cn, CursorType, LockType,
              Options);
}

// Closes Lrcs, rewrites the caller's SentenciaSQL with synonyms, then opens. On failure, a
// provider or unusable-connection failure with entries in gCnn's error list counts as a lost
// connection, and a Repeat from RecuperaConexion retries the step. Every other failure, or a
// Fallback, goes to the operator dialog, whose answer decides the outcome.
void DB_Dll::AbrirRecordset(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                            qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    // Trace: after a first reconnection RecuperaConexion raises the counter to 3, which is not
    // below 3, so it gives Fallback.
    int counter = 2; // a first reconnection that works goes to the dialog, not straight to a repeat
    bool repeated = false;
    StepRunner run([&](const Failure &f) {
        // The error list checked is gCnn's, even when Conexionactiva names another connection.
        const bool lost =
            (f.number() == Failure::ProviderFailure || f.number() == Failure::ConnectionUnusable) &&
            !gCnn().errors().isEmpty();
        const StepOutcome outcome =
            lost && RecuperaConexion(counter, RecoveryForm::A) == RecoveryResult::Repeat
                ? StepOutcome::Retry
                : Policies::outcomeOfAnswer(
                      TratamientoErrores(f, std::nullopt, QStringLiteral("AbrirRecordset")));
        repeated = repeated || outcome == StepOutcome::Retry;
        return outcome;
    });
    run.run([&] { CierraRecordset(Lrcs); });
    run.run([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); });
    // The errors of an attempt that was repeated with success are history, not this open's result.
    if (run.run([&] {
            openRecordsetStep(SentenciaSQL, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
        }) &&
        repeated)
        gCnn().errors().clear();
}

// The const overload works on a copy, so the caller's text keeps no synonym rewrite.
void DB_Dll::AbrirRecordset(const QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                            qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    QString sql = SentenciaSQL;
    AbrirRecordset(sql, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

// Closes unless already closed. A NotAllowedInContext failure cancels the pending update, closes
// if still open, swallows any further failure and leaves without a dialog. Any other failure goes
// to the dialog.
void DB_Dll::CierraRecordset(Recordset &LrcsTemp)
{
    StepRunner run([&](const Failure &f) {
        if (f.number() == Failure::NotAllowedInContext) {
            // An edit in progress: drop it and close, whatever else fails.
            try {
                LrcsTemp.cancelUpdate();
                if (LrcsTemp.isOpen())
                    LrcsTemp.close();
            } catch (const Failure &) {
            }
            return StepOutcome::Leave;
        }
        return Policies::outcomeOfAnswer(
            TratamientoErrores(f, std::nullopt, QStringLiteral("CierraRecordset")));
    });
    run.run([&] {
        if (LrcsTemp.state() != Ado::adStateClosed)
            LrcsTemp.close();
    });
}

// Synonyms apply only to text holding both CREATE and DROP, no DELETE and no admin marker. Text
// lacking either CREATE or DROP only has the marker removed. Text with all three words loses the
// marker if it has one and is otherwise kept as is.
QString DB_Dll::markerAndSynonymText(const QString &text, const DB_Dll &db)
{
    const bool create = hasWord(text, QStringLiteral("CREATE"));
    const bool drop = hasWord(text, QStringLiteral("DROP"));
    const bool marker = StatementWords::hasAdminMarker(text);
    if (!(create && drop))
        return DbText::removeAdminMarker(text);
    if (!hasWord(text, QStringLiteral("DELETE")))
        return marker ? DbText::removeAdminMarker(text) : db.SS_TSinonimos(text);
    return marker ? DbText::removeAdminMarker(text) : text;
}

// withRecovery is true for EjecutaConsultaSQL and false for EjecutaConsultaRSQL. With recovery,
// only native error 11 on a non-transaction statement leads to reconnection. Without it, failures
// may show a message box, except for the listed ADO codes, native 8152 and transaction commands.
bool DB_Dll::executeStatement(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs,
                              bool withRecovery)
{
    auto isNative = [this](qint32 native) {
        const ErrorList &e = gCnn().errors();
        return !e.isEmpty() && e.first().nativeError == native;
    };
    // Decided on the statement's words: a reply that happens to say "Transferencia" is no transaction.
    auto noTrans = [&] { return !StatementWords::isTransactionCommand(SentenciaSQL); };
    // Starting at 0, reconnections on a first try raise the counter to 1 and 2 and repeat; the
    // third gives Fallback, and the step is left.
    int counter = 0;
    bool repeated = false;
    StepRunner run([&](const Failure &f) {
        if (withRecovery) {
            if (isNative(11) && noTrans() &&
                RecuperaConexion(counter, RecoveryForm::A) == RecoveryResult::Repeat) {
                repeated = true;
                return StepOutcome::Retry;
            }
            // Every other failure stays in the error list, a text too long (8152) included: the
            // caller tells by it why the statement changed nothing.
            return StepOutcome::Leave;
        }
        if (noTrans() && isNative(8152)) {
            gCnn().errors().clear();
            return StepOutcome::Leave;
        }
        const qint32 n = f.number();
        if (n != Ado::E_FAIL && n != Ado::DB_E_INTEGRITYVIOLATION && n != Ado::DB_E_NOTABLE &&
            n != Ado::DB_E_ERRORSINCOMMAND && noTrans())
            m_operator.messageBox(f.description(), MsgBox::OkOnly | MsgBox::Critical,
                                  QStringLiteral("Aviso al operador!!!"));
        return StepOutcome::Leave;
    });

    run.run([&] { SentenciaSQL = markerAndSynonymText(SentenciaSQL, *this); });
    bool ran = false;
    // On Oracle, the text runs as a script. EjecutaLoteSQL adds each statement's rows to the
    // count, so the caller's value is added to rather than replaced; a null RecordsAffected goes
    // to a local.
    if (ConnectionString(gCnn().connectionString()).isOracle()) {
        qint64 ignored = 0;
        ran = run.run([&] { EjecutaLoteSQL(SentenciaSQL, RecordsAffected ? *RecordsAffected : ignored); });
    } else {
        ran = run.run([&] {
            // The returned recordset is kept only when Lrcs is given.
            if (!Lrcs)
                gCnn().execute(SentenciaSQL, RecordsAffected, -1);
            else
                *Lrcs = gCnn().execute(SentenciaSQL, RecordsAffected, -1);
        });
    }
    // The errors of an attempt that was repeated with success are history, not this statement's result.
    if (ran && repeated)
        gCnn().errors().clear();
    // One or two errors whose first native code is 8152 on a non-transaction statement are
    // cleared, so the list no longer reports them.
    run.run([&] {
        const ErrorList &e = gCnn().errors();
        if ((e.count() == 1 || e.count() == 2) && isNative(8152) && noTrans())
            gCnn().errors().clear();
    });
    // false once a failure was left, even where the handler cleared the error list.
    return !run.hasLeft();
}

bool DB_Dll::EjecutaConsultaSQL(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    return executeStatement(SentenciaSQL, RecordsAffected, Lrcs, true);
}

bool DB_Dll::EjecutaConsultaSQL(const QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    QString sql = SentenciaSQL;
    return executeStatement(sql, RecordsAffected, Lrcs, true);
}

// Runs without reconnection, so failures reach the operator as message boxes.
bool DB_Dll::EjecutaConsultaRSQL(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    return executeStatement(SentenciaSQL, RecordsAffected, Lrcs, false);
}

bool DB_Dll::EjecutaConsultaRSQL(const QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    QString sql = SentenciaSQL;
    return executeStatement(sql, RecordsAffected, Lrcs, false);
}
