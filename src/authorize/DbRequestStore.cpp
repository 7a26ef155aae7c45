#include "DbRequestStore.h"

#include "DB_Dll.h"
#include "ProgressScope.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <algorithm>
#include <limits>

namespace {

QString text(const Recordset &rs, const char *field)
{
    return TkFunctions::NullToEmpty(rs.value(QLatin1String(field)));
}

// The largest text column of fixed size that SQL Server has (varchar(8000)).
constexpr int MaxReplyColumn = 8000;

} // namespace

DbRequestStore::ListColumns::ListColumns(const Recordset &rs)
    : id(rs.fieldIndex(QStringLiteral("ID"))), autorizado(rs.fieldIndex(QStringLiteral("AUTORIZADO"))),
      horaSolicitud(rs.fieldIndex(QStringLiteral("HORASOLICITUD"))),
      fechaSolicitud(rs.fieldIndex(QStringLiteral("FECHASOLICITUD"))),
      motivo(rs.fieldIndex(QStringLiteral("MOTIVO"))), tc(rs.fieldIndex(QStringLiteral("TC"))),
      idComprobante(rs.fieldIndex(QStringLiteral("IdComprobante"))),
      usuario(rs.fieldIndex(QStringLiteral("USUARIO"))), hora(rs.fieldIndex(QStringLiteral("Hora"))),
      cuenta(rs.fieldIndex(QStringLiteral("CUENTA"))), nombre(rs.fieldIndex(QStringLiteral("nombre")))
{
}

DbRequestStore::ListRowReader::ListRowReader(const Recordset &rs)
    : m_columns(rs), m_refs(size_t(rs.fieldCount())), m_textual(size_t(rs.fieldCount()))
{
    // A text taken as the engine holds it only from a text column: another column's stored text
    // (a date's, on some engines) is not what its value shows.
    for (int i = 0; i < rs.fieldCount(); ++i)
        m_textual[size_t(i)] = Ado::isTextType(rs.fieldInfo(i).type);
}

RequestRow DbRequestStore::ListRowReader::row(const Recordset &rs)
{
    const ListColumns &c = m_columns;
    // The values as the engine holds them, in one call; what has no cheap form through its value.
    rs.valueRefs(m_refs);
    RequestRow r;
    r.id = integer(rs, c.id);
    r.aut = integer(rs, c.autorizado) == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
    r.fechaHora = date(rs, c.horaSolicitud);
    // HORASOLICITUD may hold the time alone; the request's date then comes from FECHASOLICITUD, so
    // the list sorts by the moment of the request.
    r.fechaHoraKey = r.fechaHora;
    if (!r.fechaHoraKey.isValid() || r.fechaHoraKey.day() == QDate(1899, 12, 30)) {
        const ListDate day = date(rs, c.fechaSolicitud);
        if (!r.fechaHoraKey.isValid())
            r.fechaHoraKey = day;
        else if (day.isValid())
            r.fechaHoraKey.setDay(day.day());
    }
    r.motivo = m_motivos.take(written(rs, {c.motivo}));
    // A text of its own (every request has another voucher), of just its length.
    const QString &comprobante = written(rs, {c.tc, c.idComprobante});
    r.comprobante = QString(comprobante.constData(), comprobante.size());
    r.usuario = m_usuarios.take(written(rs, {c.usuario}));
    r.fechaAut = date(rs, c.hora);
    r.cuenta = m_cuentas.take(written(rs, {c.cuenta, c.nombre}));
    return r;
}

ListDate DbRequestStore::ListRowReader::date(const Recordset &rs, int index) const
{
    if (index < 0)
        return {};
    const FieldRef ref = m_refs[size_t(index)];
    if (ref.kind() == FieldRef::Kind::Moment)
        return ListDate(ref.momentDay(), ref.momentTime());
    return ListDate::fromValue(rs.value(index));
}

int DbRequestStore::ListRowReader::integer(const Recordset &rs, int index) const
{
    if (index < 0)
        return 0;
    const FieldRef ref = m_refs[size_t(index)];
    if (ref.kind() == FieldRef::Kind::Integer && ref.toInteger() >= std::numeric_limits<int>::min() &&
        ref.toInteger() <= std::numeric_limits<int>::max())
        return int(ref.toInteger());
    return rs.value(index).toInt();
}

const QString &DbRequestStore::ListRowReader::written(const Recordset &rs, std::initializer_list<int> columns)
{
    // Into one reused buffer, the engine's texts decoded straight from its row: a text kept once
    // for many rows then costs no allocation at all.
    m_writing.resize(0);
    bool first = true;
    for (const int index : columns) {
        if (!std::exchange(first, false))
            m_writing.append(QLatin1Char(' '));
        if (index < 0)
            continue;
        const FieldRef ref = m_refs[size_t(index)];
        if (ref.isNull())
            continue;
        if (!ref.isText() || !m_textual[size_t(index)]) {
            m_writing.append(TkFunctions::NullToEmpty(rs.value(index)));
            continue;
        }
        const qsizetype at = m_writing.size();
        m_writing.resize(at + ref.utf16Room());
        m_writing.resize(at + ref.toUtf16(reinterpret_cast<char16_t *>(m_writing.data()) + at));
    }
    return m_writing;
}

QVector<RequestRow> DbRequestStore::load(const RequestFilter &filter)
{
    QVector<RequestRow> rows;
    loadEach(filter,
             [&rows](RequestRow &&r) {
                 rows.append(std::move(r));
                 return true;
             },
             {});
    return rows;
}

bool DbRequestStore::loadEach(const RequestFilter &filter, const std::function<bool(RequestRow &&)> &take,
                              const std::function<bool()> &whileWaiting)
{
    bool more = true;
    TkFunctions tk(m_operator);
    StepRunner steps(Policies::byAnswer([&](const Failure &f) { return tk.ShowErrorDialog(f); }));
    Recordset rs;
    QString sql = RequestQuery::listStatement(filter);
    std::optional<ProgressScope> engine;
    if (whileWaiting)
        engine.emplace(m_db.gCnn(), whileWaiting);
    // Stopped while the database sorted or searched: the rows handed over so far stay, as when
    // `take` says stop between rows.
    const bool ran = ProgressScope::unlessStopped([&] {
        steps.run([&] { m_db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
        std::optional<ListRowReader> rows;
        if (rs.isOpen())
            rows.emplace(rs);
        while (more && !steps.hasLeft() && rs.isOpen() && !rs.eof()) {
            steps.run([&] { more = take(rows->row(rs)); });
            steps.run([&] { rs.moveNext(); });
        }
    });
    engine.reset();
    m_db.CierraRecordset(rs);
    return more && ran;
}

bool DbRequestStore::isWorking() const
{
    return m_db.gCnn().isCallingBack();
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
    if (const int reply = rs.fieldIndex(QStringLiteral("MENSAJE_2")); reply >= 0) {
        // A long-text column reports no size, or one no reply comes near; only a real size limits.
        const int size = rs.fieldInfo(reply).definedSize;
        d.mensaje2Size = size > 0 && size <= MaxReplyColumn ? size : 0;
    }
    m_db.CierraRecordset(rs);
    return d;
}

RequestStore::AnswerResult DbRequestStore::answer(qint32 id, int autorizado, const QString &respuesta)
{
    AnswerResult result;
    QString sql = RequestQuery::answerStatement(id, autorizado, respuesta);
    m_db.gCnn().errors().clear();
    qint64 rowsAffected = 0;
    // Any reconnection and repeat happen inside; what the error list holds afterwards is the
    // statement's own result (a text too long, 8152, included).
    m_db.EjecutaConsultaSQL(sql, &rowsAffected);
    if (!m_db.gCnn().errors().isEmpty()) {
        const ProviderError e = m_db.gCnn().errors().first();
        result.error = e.description;
        result.nativeError = e.nativeError;
        // The connection dropped on every attempt, but the server may have applied one of them
        // before the drop: the request, read again without troubling the operator, tells.
        if (e.nativeError == LostConnection && holdsAnswer(id, autorizado, respuesta))
            return {AnswerOutcome::Stored, {}, 0};
        return result;
    }
    if (rowsAffected > 0) {
        result.outcome = AnswerOutcome::Stored;
        return result;
    }
    // The guarded UPDATE changed nothing: the request, read again, tells whether it is gone or
    // already holds an answer (ours, when a repeat after a dropped connection found it applied).
    const std::optional<RequestDetail> now = detail(id);
    if (!now)
        result.outcome = AnswerOutcome::Deleted;
    else if (now->autorizado == autorizado && now->mensaje2 == respuesta)
        result.outcome = AnswerOutcome::Stored;
    else if (now->autorizado != RequestQuery::Pendiente)
        result.outcome = AnswerOutcome::AnsweredElsewhere;
    else
        result.error = QStringLiteral("La solicitud sigue pendiente: la respuesta no se guardó.");
    return result;
}

bool DbRequestStore::holdsAnswer(qint32 id, int autorizado, const QString &respuesta)
{
    Connection &cn = m_db.gCnn();
    const ErrorList before = cn.errors();
    bool holds = false;
    try {
        if (cn.isOpen()) {
            Recordset rs =
                cn.execute(m_db.ORACLE_Dicc(m_db.SS_TSinonimos(RequestQuery::detailStatement(id))));
            holds = rs.isOpen() && !rs.eof() &&
                    rs.value(QStringLiteral("AUTORIZADO")).toInt() == autorizado &&
                    text(rs, "MENSAJE_2") == respuesta;
            if (rs.isOpen())
                rs.close();
        }
    } catch (const Failure &) {
        holds = false;
    }
    cn.errors() = before;
    return holds;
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
            const QString sql =
                m_db.ORACLE_Dicc(m_db.SS_TSinonimos(RequestQuery::summaryStatement(filter, sinceId)));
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
