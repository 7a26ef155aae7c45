// The service's JSON calls: pairing, the list, a request's detail and its answer.
#include "AnswerLog.h"
#include "HttpServer.h"
#include "MobileService.h"
#include "RequestEvents.h"
#include "RequestQuery.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QByteArray JsonType = "application/json; charset=utf-8";

// The body as a JSON object, when it is one and declared as JSON (a form cannot send that, so a
// page of another site cannot post it without asking first).
std::optional<QJsonObject> jsonBody(const HttpRequest &r)
{
    // The prefix match lets parameters such as "; charset=utf-8" through, while a form or
    // text/plain body is turned away before any parsing.
    if (!r.header("content-type").startsWith("application/json"))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    // A body that parses but is not an object, such as "[1]" or "42", is treated the same as one
    // that does not parse.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString dateTimeText(const QDateTime &d)
{
    // An invalid date-time, as from a log entry without a date, gives an empty text rather than
    // Qt's invalid-date output.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

} // namespace

void MobileService::pair(HttpExchange *exchange)
{
    const QString peer = exchange->peer().toString();
    // The per-address limiter is asked first and the shared "*" key only if it passes, so an
    // address already over its own limit does not use up the budget shared by all addresses. Both
    // are checked before the body is read.
    if (!m_pairing.allow(peer) || !m_pairingAll.allow(QStringLiteral("*")))
        return refuse(exchange, 429, QStringLiteral("demasiados intentos de emparejar"),
                      QStringLiteral("Demasiados intentos; espere un minuto"));
    const std::optional<QJsonObject> body = jsonBody(exchange->request());
    if (!body)
        return refuse(exchange, 400, QStringLiteral("emparejar sin JSON"), QStringLiteral("Pedido inválido"));
    // simplified() trims and collapses inner runs of whitespace, so "  Mi   teléfono " is stored
    // as "Mi teléfono", and the length limit applies after that.
    const QString nombre = body->value(QStringLiteral("nombre")).toString().simplified();
    if (nombre.isEmpty() || nombre.size() > DeviceRegistry::MaxNameLength)
        return refuse(exchange, 400, QStringLiteral("nombre de dispositivo inválido"),
                      QStringLiteral("Escriba un nombre para este teléfono (hasta %1 letras)")
                          .arg(DeviceRegistry::MaxNameLength));
    // The code is consumed only after the name passed, so a bad name does not spend it. A missing
    // "codigo" arrives as "", which consume rejects.
    const std::optional<QString> usuario = m_codes.consume(body->value(QStringLiteral("codigo")).toString());
    if (!usuario)
        return refuse(exchange, 403, QStringLiteral("código de emparejamiento inválido, vencido o usado"),
                      QStringLiteral("El código no es válido o ya venció; pida uno nuevo en la ventana"));
    Device added;
    const QByteArray token = m_devices.add(nombre, *usuario, &added);
    // The code is already marked used at this point, so after this failure the phone needs a new
    // code from the window.
    if (token.isEmpty())
        return sendJson(exchange, 500,
                        {{QStringLiteral("error"), QStringLiteral("No se pudo registrar el dispositivo")}});
    if (log)
        log(QStringLiteral("Emparejado %1 \"%2\" para %3 desde %4")
                .arg(added.id, added.nombre, added.usuario, peer));
    // Long enough to outlive the phone; the window revokes it.
    QByteArray cookie = cookieName() + '=' + token + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=315360000";
    // Secure is added only when the server runs TLS, so a plain HTTP service still gets a cookie
    // the browser will send back.
    if (m_server->tls())
        cookie += "; Secure";
    sendJson(exchange, 200,
             {{QStringLiteral("dispositivo"), added.nombre}, {QStringLiteral("usuario"), added.usuario}},
             {{"Set-Cookie", cookie}});
}

void MobileService::list(HttpExchange *exchange)
{
    RequestFilter today;
    // Both ends of the filter are the local date in dd/MM/yyyy, so only today's requests are
    // listed.
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    today.fechaDesde = day;
    today.fechaHasta = day;
    QJsonArray rows;
    for (const RequestRow &row : m_store.load(today)) {
        rows.append(
            QJsonObject{{QStringLiteral("id"), row.id},
                        {QStringLiteral("fechaHora"), row.fechaHora.text()},
                        {QStringLiteral("motivo"), row.motivo},
                        {QStringLiteral("motivoTexto"), RequestQuery::motiveText(row.motivo).trimmed()},
                        {QStringLiteral("comprobante"), row.comprobante.trimmed()},
                        {QStringLiteral("usuario"), row.usuario},
                        {QStringLiteral("cuenta"), row.cuenta.trimmed()}});
    }
    // maxRespuesta travels with the list so the page can limit the reply field to what answer()
    // accepts.
    sendJson(
        exchange, 200,
        {{QStringLiteral("solicitudes"), rows}, {QStringLiteral("maxRespuesta"), m_settings.replyMaxLength}});
}

void MobileService::detail(HttpExchange *exchange, qint32 id)
{
    const std::optional<RequestDetail> d = m_store.detail(id);
    if (!d)
        return sendJson(exchange, 404,
                        {{QStringLiteral("error"), QStringLiteral("La solicitud ya no existe")}});
    // As the window's detail pane: the station's text, then the motive's on a line of its own.
    QString mensaje = d->mensaje1;
    const QString motive = RequestQuery::motiveText(d->motivo);
    // The motive's text goes on a CRLF-separated line only when the motive has one; otherwise the
    // message is just mensaje1.
    if (!motive.isEmpty())
        mensaje += QStringLiteral("\r\n") + motive;
    QJsonObject o{{QStringLiteral("id"), d->id},
                  {QStringLiteral("mensaje"), mensaje},
                  {QStringLiteral("respuesta"), d->mensaje2},
                  {QStringLiteral("autorizado"), d->autorizado},
                  {QStringLiteral("pendiente"), d->autorizado == RequestQuery::Pendiente},
                  {QStringLiteral("maxRespuesta"), m_settings.replyMaxLength}};
    // Only answered requests look up the answers log, and only its last entry for this id is
    // shown; without an entry the three "respondido" fields are left out.
    if (d->autorizado != RequestQuery::Pendiente) {
        if (const std::optional<AnswerEntry> e = m_answers.lastFor(id)) {
            o.insert(QStringLiteral("respondidoPor"), e->quien.usuario);
            o.insert(QStringLiteral("respondidoEn"), e->quien.origen);
            o.insert(QStringLiteral("respondidoFecha"), dateTimeText(e->fecha));
        }
    }
    sendJson(exchange, 200, o);
}

void MobileService::answer(HttpExchange *exchange, const Device &dev, qint32 id)
{
    // The per-device limit is counted before the body is parsed, so malformed answers also use it
    // up.
    if (!m_answering.allow(dev.id))
        return refuse(exchange, 429, QStringLiteral("demasiadas respuestas de %1").arg(dev.id),
                      QStringLiteral("Demasiadas respuestas; espere un minuto"));
    const std::optional<QJsonObject> body = jsonBody(exchange->request());
    if (!body)
        return refuse(exchange, 400, QStringLiteral("respuesta sin JSON"), QStringLiteral("Pedido inválido"));
    const QString decision = body->value(QStringLiteral("decision")).toString();
    const QJsonValue replyValue = body->value(QStringLiteral("respuesta"));
    // The decision must be exactly "aceptar" or "rechazar". "respuesta" may be missing, which
    // gives an empty reply, but a null, number or object is refused.
    if ((decision != QLatin1String("aceptar") && decision != QLatin1String("rechazar")) ||
        !(replyValue.isString() || replyValue.isUndefined()))
        return refuse(exchange, 400, QStringLiteral("decisión inválida"), QStringLiteral("Pedido inválido"));
    const QString respuesta = replyValue.toString();
    // The length is counted in QString units: with the default limit of 255, a 256-character reply
    // gets 400 without touching the store.
    if (respuesta.size() > m_settings.replyMaxLength)
        return sendJson(
            exchange, 400,
            {{QStringLiteral("error"),
              QStringLiteral("La respuesta admite hasta %1 caracteres").arg(m_settings.replyMaxLength)}});
    const int autorizado =
        decision == QLatin1String("aceptar") ? RequestQuery::Autorizado : RequestQuery::Rechazado;
    // m_answerer carries the device's user and name for this one store call only and is emptied
    // right after, so it never carries over to a later answer.
    m_answerer = Answerer{dev.usuario, dev.nombre};
    const RequestStore::AnswerResult result = m_store.answer(id, autorizado, respuesta);
    m_answerer = {};
    // Stored, AnsweredElsewhere and Deleted all change what the pages show, so each one tells the
    // streams to reload. Only Failed is logged, and the store's message is returned with 500.
    switch (result.outcome) {
    case RequestStore::AnswerOutcome::Stored:
        m_events->notifyChange();
        return sendJson(exchange, 200, {{QStringLiteral("resultado"), QStringLiteral("guardada")}});
    case RequestStore::AnswerOutcome::AnsweredElsewhere:
        m_events->notifyChange();
        return sendJson(
            exchange, 409,
            {{QStringLiteral("error"), QStringLiteral("La solicitud ya fue respondida desde otro puesto.")}});
    case RequestStore::AnswerOutcome::Deleted:
        m_events->notifyChange();
        return sendJson(exchange, 410,
                        {{QStringLiteral("error"), QStringLiteral("La solicitud fue eliminada.")}});
    case RequestStore::AnswerOutcome::Failed:
        if (log)
            log(QStringLiteral("Respuesta a la solicitud %1 no guardada: %2").arg(id).arg(result.error));
        return sendJson(exchange, 500, {{QStringLiteral("error"), result.error}});
    }
}
