// Result sets and statement execution, with the lost-connection recovery.
#include "DB_Dll.h"

#include "DbText.h"
#include "Operator.h"
#include "StepRunner.h"

using DbText::has;

void DB_Dll::openRecordsetStep(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                               qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    Connection &cn = Conexionactiva ? *Conexionactiva : gCnn();
    const bool oracle = cn.connectionString().indexOf(QLatin1String("ORACLE"), 0, Qt::CaseInsensitive) > 0;
    Lrcs.open(oracle && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, cn, CursorType, LockType, Options);
}

void DB_Dll::AbrirRecordset(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva, qint32 CursorType,
                            qint32 LockType, qint32 Options, bool ConvOracle)
{
    int counter = 2; // a first reconnection that works goes to the dialog, not straight to a repeat
    StepRunner run([&](const Failure &f) {
        if ((f.number() == Failure::ProviderFailure || f.number() == Failure::ConnectionUnusable) &&
            !gCnn().errors().isEmpty() && RecuperaConexion(counter, RecoveryForm::A) == RecoveryResult::Repeat)
            return StepOutcome::Retry;
        return Policies::outcomeOfAnswer(TratamientoErrores(f, std::nullopt, QStringLiteral("AbrirRecordset")));
    });
    run.run([&] { CierraRecordset(Lrcs); });
    run.run([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); });
    run.run([&] { openRecordsetStep(SentenciaSQL, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle); });
}

void DB_Dll::AbrirRecordset(const QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                            qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    QString sql = SentenciaSQL;
    AbrirRecordset(sql, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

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
        return Policies::outcomeOfAnswer(TratamientoErrores(f, std::nullopt, QStringLiteral("CierraRecordset")));
    });
    run.run([&] {
        if (LrcsTemp.state() != Ado::adStateClosed)
            LrcsTemp.close();
    });
}

QString DB_Dll::markerAndSynonymText(const QString &text, const DB_Dll &db)
{
    const bool create = has(text, QStringLiteral("CREATE"));
    const bool drop = has(text, QStringLiteral("DROP"));
    const bool marker = has(text, QStringLiteral("@ADMIN_"));
    if (!(create && drop))
        return DbText::removeAdminMarker(text);
    if (!has(text, QStringLiteral("DELETE")))
        return marker ? DbText::removeAdminMarker(text) : db.SS_TSinonimos(text);
    return marker ? DbText::removeAdminMarker(text) : text;
}

bool DB_Dll::executeStatement(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs, bool withRecovery)
{
    auto isNative = [this](qint32 native) {
        const ErrorList &e = gCnn().errors();
        return !e.isEmpty() && e.first().nativeError == native;
    };
    auto noTrans = [&] { return !has(SentenciaSQL, QStringLiteral("TRANS")); };
    int counter = 0;
    StepRunner run([&](const Failure &f) {
        if (withRecovery) {
            if (noTrans() && isNative(11) && RecuperaConexion(counter, RecoveryForm::A) == RecoveryResult::Repeat)
                return StepOutcome::Retry;
            if (noTrans() && isNative(8152))
                gCnn().errors().clear();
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
    if (has(gCnn().connectionString(), QStringLiteral("ORACLE"))) {
        qint64 ignored = 0;
        run.run([&] { EjecutaLoteSQL(SentenciaSQL, RecordsAffected ? *RecordsAffected : ignored); });
    } else {
        run.run([&] {
            if (!Lrcs)
                gCnn().execute(SentenciaSQL, RecordsAffected, -1);
            else
                *Lrcs = gCnn().execute(SentenciaSQL, RecordsAffected, -1);
        });
    }
    run.run([&] {
        const ErrorList &e = gCnn().errors();
        if ((e.count() == 1 || e.count() == 2) && noTrans() && isNative(8152))
            gCnn().errors().clear();
    });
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

bool DB_Dll::EjecutaConsultaRSQL(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    return executeStatement(SentenciaSQL, RecordsAffected, Lrcs, false);
}

bool DB_Dll::EjecutaConsultaRSQL(const QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs)
{
    QString sql = SentenciaSQL;
    return executeStatement(sql, RecordsAffected, Lrcs, false);
}
