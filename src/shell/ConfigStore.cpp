/*
 * Reads and writes key/value rows of the session's configuration table. Cfg and CfgKV share one
 * reader that differs only in the connection and the routine name shown in the error dialog;
 * GrabaCfgKV writes on the statistics connection. Each database action runs as a StepRunner step:
 * a failing read step goes to the operator dialog, while a failing write step is skipped silently
 * and the later steps still run. The reader takes the table name from tableName, which defaults it
 * in the session, while GrabaCfgKV reads gTablaConfiguracion as it stands.
 */
#include "ConfigStore.h"

#include "DB_Dll.h"
#include "ErrorReport.h"
#include "Session.h"
#include "StepRunner.h"
#include "TkFunctions.h"

namespace {

QString tableName(Session &session)
{
    // A blank or whitespace-only name is replaced in the session itself, so every later reader of
    // gTablaConfiguracion sees TA_CONFIGURACION too.
    if (session.gTablaConfiguracion.trimmed().isEmpty())
        session.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return session.gTablaConfiguracion;
}

// Cfg and CfgKV: one reader on either connection.
QString readSetting(Session &session, DB_Dll &db, const QString &routine, const QString &Clave,
                    QString &ValorAux)
{
    // The trimmed key is what is matched, with its quotes escaped for the SQL literal.
    const QString key = Clave.trimmed();
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tableName(session) +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + TkFunctions::EscapeQuotes(key) +
                  QLatin1Char('\'');
    // For the two date keys the whole statement is upper-cased, key and table name included.
    if (key.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0)
        sql = sql.toUpper();

    // "Ignorar" goes on with the next step; any other answer (a retry too) gives up.
    StepRunner steps([&](const Failure &failure) {
        return AvisoOperador(session, failure, std::nullopt, routine) == 5 ? StepOutcome::Next
                                                                           : StepOutcome::Leave;
    });
    Recordset rs;
    QString result;
    steps.run([&] { db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
    steps.run([&] {
        // A missing row yields a single blank, which callers can tell apart from the empty result
        // of a given-up read or a closed connection.
        if (rs.eof()) {
            result = QStringLiteral(" ");
            ValorAux.clear();
        } else {
            const QString valor = TkFunctions::NullToEmpty(rs.value(QStringLiteral("Valor")));
            const QString aux = TkFunctions::NullToEmpty(rs.value(QStringLiteral("ValorAux")));
            result = valor;
            ValorAux = aux;
        }
    });
    steps.run([&] { db.CierraRecordset(rs); });
    // After a step has left, the close step may not have run, so the recordset is closed once more
    // here and a failure of that close is dropped; the caller then gets "".
    if (steps.hasLeft()) {
        try {
            db.CierraRecordset(rs);
        } catch (const Failure &) {
        }
        return {};
    }
    // A missing row's " " trims to empty, so a THEME with no row also becomes "1".
    if (key.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && result.trimmed().isEmpty())
        result = QStringLiteral("1");
    return result;
}

} // namespace

QString Cfg(Session &session, const QString &Clave, QString &ValorAux)
{
    // A closed shared connection returns "" and leaves ValorAux as it was; CfgKV makes no such
    // check.
    if (!session.gDB().gOpenFlag)
        return {};
    return readSetting(session, session.gDB(), QStringLiteral("Cfg"), Clave, ValorAux);
}

QString Cfg(Session &session, const QString &Clave)
{
    QString aux;
    return Cfg(session, Clave, aux);
}

QString CfgKV(Session &session, const QString &Clave, QString &ValorAux)
{
    return readSetting(session, session.gCnnEstadisticas(), QStringLiteral("CfgKV"), Clave, ValorAux);
}

QString CfgKV(Session &session, const QString &Clave)
{
    QString aux;
    return CfgKV(session, Clave, aux);
}

void GrabaCfgKV(Session &session, const QString &Clave, const QVariant &Valor, const QString &ValorAux,
                bool PoliticaNegocio, const QString &Grupo, bool RecortarValor)
{
    DB_Dll &db = session.gCnnEstadisticas();
    StepRunner steps(Policies::skipSilently());
    Recordset rs;
    steps.run([&] {
        // Unlike the reader, Clave is not trimmed here: " Theme " finds no row, so a new row is
        // added and stored as "THEME".
        const QString sql = QStringLiteral("SELECT * FROM ") + session.gTablaConfiguracion +
                            QStringLiteral(" with(nolock)  WHERE CLAVE = '") +
                            TkFunctions::EscapeQuotes(Clave) + QLatin1Char('\'');
        db.AbrirRecordset(sql, rs, &db.gCnn(), 2, 3, -1, true);
    });
    steps.run([&] {
        // With several matching rows only the first is edited.
        if (rs.eof())
            rs.addNew();
        else
            rs.moveFirst();
    });
    steps.run([&] { rs.setValue(QStringLiteral("Grupo"), Grupo); });
    steps.run([&] { rs.setValue(QStringLiteral("Clave"), Clave.trimmed().toUpper()); });
    steps.run([&] {
        const QString valor = TkFunctions::NullToEmpty(Valor);
        // A null Valor is written as ""; RecortarValor trims it first.
        rs.setValue(QStringLiteral("Valor"), RecortarValor ? valor.trimmed() : valor);
    });
    steps.run([&] { rs.setValue(QStringLiteral("PoliticaNegocio"), PoliticaNegocio); });
    steps.run([&] {
        // An empty ValorAux leaves the column as it was on an existing row.
        if (!ValorAux.isEmpty())
            rs.setValue(QStringLiteral("ValorAux"), ValorAux.trimmed());
    });
    // The update runs even when an earlier field step failed, so a row may be saved with only some
    // fields set.
    steps.run([&] { rs.update(); });
    steps.run([&] { db.CierraRecordset(rs); });
}
