// Ready-made queries: existence of a key, one column of a row, greatest and smallest values.
#include "DB_Dll.h"

#include "DbQueryText.h"
#include "DbText.h"
#include "Operator.h"
#include "StepRunner.h"
#include "TkFunctions.h"

namespace {
// Compared case-insensitively in BuscaMaximo to decide whether the rule for codes beginning with
// zero applies.
const QString Articulos = QStringLiteral("V_MA_ARTICULOS");
}

// Each run.run step goes through the handler: when the connection's first error has native code 11
// and RecuperaConexion answers Repeat, the step is retried; otherwise the operator's
// Abort/Retry/Ignore answer decides. With a caller's recordset the statement is opened there and
// left open; without one, a local forward-only read-only recordset receives ORACLE_Dicc's text on
// top of the synonym rewrite.
bool DB_Dll::existsQuery(const QString &statement, Recordset *Lrcs, bool SoloLectura, bool applyRewrites)
{
    bool found = false;
    // One counter is shared by every step of this call, so the recovery attempts are counted
    // across all of them.
    int counter = 0;
    StepRunner run([&](const Failure &f) {
        const ErrorList &e = gCnn().errors();
        if (!e.isEmpty() && e.first().nativeError == 11 &&
            RecuperaConexion(counter, RecoveryForm::B) == RecoveryResult::Repeat)
            return StepOutcome::Retry;
        return Policies::outcomeOfAnswer(m_operator.messageBox(f.description(),
                                                               MsgBox::AbortRetryIgnore | MsgBox::Critical,
                                                               QStringLiteral("Aviso al Operador")));
    });
    QString sql = statement;
    if (applyRewrites)
        run.run([&] { sql = SS_TSinonimos(sql); });
    if (Lrcs) {
        run.run([&] {
            // An open recordset is closed first so the same object can be reopened on the new
            // statement.
            if (Lrcs->isOpen())
                Lrcs->close();
        });
        run.run([&] {
            // A read-only request forces a forward-only, read-only cursor; otherwise the recordset
            // is reopened with the cursor and lock types it already has.
            if (SoloLectura)
                Lrcs->open(sql, gCnn(), Ado::adOpenForwardOnly, Ado::adLockReadOnly);
            else
                Lrcs->open(sql, gCnn(), Lrcs->cursorType(), Lrcs->lockType());
        });
        // True when at least one row came back; the caller's recordset stays open and positioned
        // on that row.
        run.run([&] { found = !Lrcs->eof(); });
        return found;
    }
    Recordset rs;
    run.run([&] {
        rs.open(applyRewrites ? ORACLE_Dicc(sql) : sql, gCnn(), Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                -1);
    });
    run.run([&] { found = !rs.eof(); });
    // Closed only when open, since the open step may have failed and been ignored by the operator.
    if (rs.isOpen())
        rs.close();
    return found;
}

bool DB_Dll::ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                           Recordset *Lrcs, const QVariant &Tipodato, const QString &Condicion,
                           bool SoloLectura)
{
    // With rewrites on, the text gets the synonym rewrite and, when no recordset is passed, the
    // Oracle translation as well.
    return existsQuery(DbQueryText::existeEnTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion), Lrcs,
                       SoloLectura, true);
}

bool DB_Dll::ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                             Recordset *Lrcs, const QVariant &Tipodato, const QString &Condicion,
                             bool SoloLectura)
{
    // Rewrites off: the text built by existeEnTablaST runs exactly as built.
    return existsQuery(DbQueryText::existeEnTablaST(Tabla, ValorBuscado, Campo, Tipodato, Condicion), Lrcs,
                       SoloLectura, false);
}

QVariant DB_Dll::DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                            const QString &Campo, const QVariant &Tipodato, const QString &Condicion,
                            bool UsaTrim, bool IgnoraError)
{
    QString sql = DbQueryText::datosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim);
    Recordset rs;
    if (IgnoraError) {
        // No dialog and no reconnection: any failure simply gives "".
        try {
            sql = SS_TSinonimos(sql);
            openRecordsetStep(sql, rs, nullptr, Ado::adOpenForwardOnly, Ado::adLockReadOnly, -1, true);
            const QString value = rs.eof() ? QString() : TkFunctions::NullToEmpty(rs.value(CampoDevuelto));
            rs.close();
            return value;
        } catch (const Failure &) {
            return QString();
        }
    }
    QVariant result;
    int counter = 0;
    // Same retry rule as existsQuery, except that recovery is asked in form A.
    StepRunner run([&](const Failure &f) {
        const ErrorList &e = gCnn().errors();
        if (!e.isEmpty() && e.first().nativeError == 11 &&
            RecuperaConexion(counter, RecoveryForm::A) == RecoveryResult::Repeat)
            return StepOutcome::Retry;
        return Policies::outcomeOfAnswer(m_operator.messageBox(f.description(),
                                                               MsgBox::AbortRetryIgnore | MsgBox::Critical,
                                                               QStringLiteral("Aviso al Operador")));
    });
    run.run([&] { AbrirRecordset(sql, rs, nullptr, Ado::adOpenForwardOnly, Ado::adLockReadOnly, -1, true); });
    // When gOpenFlag is false after the open step, the result is an invalid QVariant rather than
    // an empty string.
    if (!gOpenFlag)
        return QVariant();
    // AbrirRecordset has already put its failure to the operator; asking again would repeat it.
    if (!rs.isOpen())
        return QString();
    run.run([&] { result = rs.eof() ? QString() : TkFunctions::NullToEmpty(rs.value(CampoDevuelto)); });
    run.run([&] { CierraRecordset(rs); });
    return result;
}

// Runs without a StepRunner, so no retry or operator dialog is offered. No row gives an invalid
// QVariant; otherwise the column's value is returned as text.
QVariant DB_Dll::aggregateQuery(const QString &statement, const QString &column)
{
    Recordset rs;
    rs.open(statement, gCnn(), Ado::adOpenForwardOnly, Ado::adLockReadOnly, -1);
    if (rs.eof()) {
        rs.close();
        return QVariant();
    }
    const QString value = TkFunctions::NullToEmpty(rs.value(column));
    rs.close();
    return value;
}

QVariant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                             QString *Condicion)
{
    // A null Condicion means no condition; the copy lets the extended condition be built without
    // touching the caller's string until it is needed.
    std::optional<QString> condicion;
    if (Condicion)
        condicion = *Condicion;
    QVariant mayor =
        aggregateQuery(DbQueryText::buscaMaximo(QueTabla, QueCampo, condicion), QStringLiteral("MAYOR"));
    // Codes starting with "0" sort above the real ones; look again without them, once.
    const QString withoutZero = DbQueryText::articulosSinCero(std::nullopt).trimmed();
    if (QueTabla.compare(Articulos, Qt::CaseInsensitive) == 0 &&
        mayor.toString().trimmed().startsWith(QLatin1Char('0')) &&
        !(condicion && DbText::has(*condicion, withoutZero))) {
        // The extended condition is handed back through Condicion, so a caller that keeps it gets
        // the filtered search next time.
        condicion = DbQueryText::articulosSinCero(condicion);
        if (Condicion)
            *Condicion = *condicion;
        mayor =
            aggregateQuery(DbQueryText::buscaMaximo(QueTabla, QueCampo, condicion), QStringLiteral("MAYOR"));
    }
    if (!mayor.isValid())
        return QVariant();
    // Type code "7" returns the greatest value as the text read; every other code converts it with
    // numericValue.
    if (DbText::typeCode(Tipo) == QLatin1String("7"))
        return mayor;
    return DbText::numericValue(mayor.toString());
}

QVariant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                             const QString &Condicion)
{
    // A copy, so the pointer overload can extend the condition without changing the caller's
    // constant.
    QString condicion = Condicion;
    return BuscaMaximo(QueTabla, QueCampo, Tipo, &condicion);
}

QVariant DB_Dll::BuscaMinimo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                             const std::optional<QString> &Condicion)
{
    const QVariant menor =
        aggregateQuery(DbQueryText::buscaMinimo(QueTabla, QueCampo, Condicion), QStringLiteral("MENOR"));
    // The type argument is ignored; a value that is found always comes back as a number.
    return menor.isValid() ? QVariant(DbText::numericValue(menor.toString())) : QVariant();
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                                   const QString &Condicion)
{
    const QVariant mayor = aggregateQuery(DbQueryText::buscaUltimoCodigo(QueTabla, QueCampo, Condicion),
                                          QStringLiteral("MAYOR"));
    // Like BuscaMinimo: the type is ignored and a value found is converted with numericValue.
    return mayor.isValid() ? QVariant(DbText::numericValue(mayor.toString())) : QVariant();
}

void DB_Dll::QConsulta(const QString &, const QVariant &, const QString &, const QString &, const QString &,
                       const QVariant &)
{
}

void DB_Dll::QGridConsulta(const QString &, const QString &, const QString &, const QVariant &,
                           const QVariant &)
{
}
