#pragma once

#include <QDate>
#include <QString>

// The filter of the request list, as the supervisor typed it.
struct RequestFilter
{
    QString fechaDesde;
    QString fechaHasta;
    QString usuario;
    bool soloPendientes = true;
};

// Builds the statements of the request list and its answers.
namespace RequestQuery {

// A date as the supervisor types it (day/month/year, also with "-" or "."; two-digit years are
// 19xx from 30 on, else 20xx), or an ISO date; a null date when the text is not a date.
QDate parseDate(const QString &text);

// " WHERE (AUTORIZADO = 0) " or, for the answered ones (authorized and rejected),
// " WHERE (AUTORIZADO <> 0 )", then the user and date conditions.
// The user matches anywhere in USUARIO, literally: quotes and LIKE wildcards are escaped. Dates
// are compared as dates (the request's day lies within the range), not as day/month/year texts.
QString clause(const RequestFilter &filter);

// The statement that loads the list.
QString listStatement(const RequestFilter &filter);

// The light statement of the new-request poll: CANTIDAD and ULTIMO (highest ID) of the pending
// requests of the filter, whatever its soloPendientes says, whose ID is above sinceId. It reads
// MA_CLAVEPIN alone and only the requests after sinceId (index on AUTORIZADO, ID), so its cost
// does not grow with the table.
QString summaryStatement(const RequestFilter &filter, qint32 sinceId);

// The statement that reads one request for the detail pane.
QString detailStatement(qint32 id);

// Values of AUTORIZADO.
inline constexpr int Pendiente = 0;
inline constexpr int Autorizado = 1;
// A rejected request: the station treats anything but 1 as not authorized and shows the reply.
inline constexpr int Rechazado = 2;

// Answers a request that is still pending; updates nothing when someone else answered it first.
QString answerStatement(qint32 id, int autorizado, const QString &respuesta);

// " BAJO STOCK MINIMO" and the other motive texts; "" for an unknown motive.
QString motiveText(const QString &motivo);

} // namespace RequestQuery
