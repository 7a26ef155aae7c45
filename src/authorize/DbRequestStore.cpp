#include "DbRequestStore.h"

#include "DB_Dll.h"
#include "StepRunner.h"
#include "TkFunctions.h"

namespace {

QString text(const Recordset &rs, const char *field)
{
    return TkFunctions::NullToEmpty(rs.value(QLatin1String(field)));
}

// HORASOLICITUD may hold the time alone; the request's date then comes from FECHASOLICITUD, so
// the list sorts by the moment of the request.
QDateTime requestMoment(const Recordset &rs)
{
    QDateTime moment = RequestListModel::dateKey(rs.value(QStringLiteral("HORASOLICITUD")));
    const QDateTime day = RequestListModel::dateKey(rs.value(QStringLiteral("FECHASOLICITUD")));
    if (!moment.isValid())
        return day;
    if (moment.date() == QDate(1899, 12, 30) && day.isValid())
        moment.setDate(day.date());
    return moment;
}

} // namespace

RequestRow DbRequestStore::rowFrom(const Recordset &rs)
{
    RequestRow r;
    r.id = rs.value(QStringLiteral("ID")).toInt();
    r.aut = rs.value(QStringLiteral("AUTORIZADO")).toInt() == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
    r.fechaHora = RequestListModel::displayText(rs.value(QStringLiteral("HORASOLICITUD")));
    r.fechaHoraKey = requestMoment(rs);
    r.motivo = text(rs, "MOTIVO");
    r.comprobante = text(rs, "TC") + QLatin1Char(' ') + text(rs, "IdComprobante");
    r.usuario = text(rs, "USUARIO");
    r.fechaAut = RequestListModel::displayText(rs.value(QStringLiteral("Hora")));
    r.fechaAutKey = RequestListModel::dateKey(rs.value(QStringLiteral("Hora")));
    r.cuenta = text(rs, "CUENTA") + QLatin1Char(' ') + text(rs, "nombre");
    return r;
}

QVector<RequestRow> DbRequestStore::load(const RequestFilter &filter)
{
    QVector<RequestRow> rows;
    TkFunctions tk(m_operator);
    StepRunner steps(Policies::byAnswer([&](const Failure &f) { return tk.ShowErrorDialog(f); }));
    Recordset rs;
    QString sql = RequestQuery::listStatement(filter);
    steps.run([&] { m_db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
    while (!steps.hasLeft() && rs.isOpen() && !rs.eof()) {
        steps.run([&] { rows.append(rowFrom(rs)); });
        steps.run([&] { rs.moveNext(); });
    }
    m_db.CierraRecordset(rs);
    return rows;
}

std::optional<RequestDetail> DbRequestStore::detail(qint32 id)
{
    Recordset rs;
    QString sql = RequestQuery::detailStatement(id);
    m_db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen() || rs.eof()) {
        m_db.CierraRecordset(rs);
        return std::nullopt;
    }
    RequestDetail d;
    d.id = rs.value(QStringLiteral("ID")).toInt();
    d.mensaje1 = text(rs, "MENSAJE_1");
    d.motivo = text(rs, "MOTIVO");
    d.mensaje2 = text(rs, "MENSAJE_2");
    d.autorizado = rs.value(QStringLiteral("AUTORIZADO")).toInt();
    m_db.CierraRecordset(rs);
    return d;
}

RequestStore::AnswerResult DbRequestStore::answer(qint32 id, int autorizado, const QString &respuesta)
{
    AnswerResult result;
    QString sql = RequestQuery::answerStatement(id, autorizado, respuesta);
    m_db.gCnn().errors().clear();
    m_db.EjecutaConsultaSQL(sql, &result.rowsAffected);
    if (!m_db.gCnn().errors().isEmpty())
        result.error = m_db.gCnn().errors().first().description;
    return result;
}

std::optional<PendingSummary> DbRequestStore::pendingSummary(const RequestFilter &filter, qint32 sinceId)
{
    // The database object would answer a failure with its error dialog or the lost-connection
    // question. The poll instead fails quietly: the window shows a mark, and the supervisor's next
    // action meets the failure through the normal recovery. The statement still gets the synonym
    // and Oracle rewriting that AbrirRecordset would give it.
    if (!m_db.gOpenFlag)
        return std::nullopt;
    Connection &cn = m_db.gCnn();
    const ErrorList before = cn.errors();
    std::optional<PendingSummary> summary;
    try {
        if (cn.isOpen()) {
            const QString sql = m_db.ORACLE_Dicc(m_db.SS_TSinonimos(RequestQuery::summaryStatement(filter, sinceId)));
            Recordset rs = cn.execute(sql);
            PendingSummary s;
            if (rs.isOpen() && !rs.eof()) {
                s.count = rs.value(0).toLongLong();
                s.maxId = rs.value(1).toInt();
            }
            if (rs.isOpen())
                rs.close();
            summary = s;
        }
    } catch (const Failure &) {
        summary.reset();
    } catch (const std::exception &) {
        summary.reset();
    }
    cn.errors() = before;
    return summary;
}
