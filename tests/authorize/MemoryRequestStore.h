/*
 * In-memory RequestStore for window tests. Tests fill `requests` and `users` directly, and the
 * window's calls read and change them. `loads` and `answers` keep every call for later checks.
 * load filters rows the way the database does, answer stores a reply only on a still-pending
 * request unless `nextAnswer` forces one outcome, and pendingSummary counts pending requests newer
 * than a given id.
 */
#pragma once

#include "RequestStore.h"

#include <QHash>
#include <QList>
#include <QPair>

// A store over requests held in memory, recording what the window asked of it. Requests may name
// a user (filtered as the database filters USUARIO); the next answer can be made to fail.
class MemoryRequestStore : public RequestStore
{
public:
    QVector<RequestDetail> requests;
    QHash<qint32, QString> users;
    QList<RequestFilter> loads;
    QList<QPair<qint32, QString>> answers;
    std::optional<AnswerResult> nextAnswer; // given once instead of storing

    // Linear search that returns a pointer into `requests`. Appending to or removing from the
    // vector can leave the pointer dangling, so callers use it at once.
    RequestDetail *find(qint32 id)
    {
        for (auto &d : requests)
            if (d.id == id)
                return &d;
        return nullptr;
    }

    QVector<RequestRow> load(const RequestFilter &filter) override
    {
        loads.append(filter);
        QVector<RequestRow> rows;
        for (const auto &d : std::as_const(requests)) {
            // A row is kept only when its pending state matches the filter: with soloPendientes
            // only AUTORIZADO 0, without it only answered rows, whether accepted or rejected.
            if ((d.autorizado == 0) != filter.soloPendientes)
                continue;
            const QString user = users.value(d.id);
            // An empty user filter keeps every row. Otherwise the user must contain the text in
            // any case, so "cajero2" keeps "CAJERO2". An id with no user entry gets an empty name
            // and is dropped by any non-empty filter.
            if (!filter.usuario.isEmpty() && !user.contains(filter.usuario, Qt::CaseInsensitive))
                continue;
            RequestRow r;
            r.id = d.id;
            // Only 1 reads "SI"; a rejected request (2) shows "NO".
            r.aut = d.autorizado == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
            r.motivo = d.motivo;
            r.usuario = user;
            r.comprobante = QStringLiteral("FCA %1").arg(d.id);
            rows.append(r);
        }
        return rows;
    }
    std::optional<RequestDetail> detail(qint32 id) override
    {
        if (const RequestDetail *d = find(id))
            return *d;
        return std::nullopt;
    }
    AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) override
    {
        // The call is recorded before its outcome is chosen, so forced and refused answers appear
        // in `answers` too.
        answers.append({id, respuesta});
        if (nextAnswer) {
            const AnswerResult r = *nextAnswer;
            nextAnswer.reset();
            return r;
        }
        RequestDetail *d = find(id);
        if (!d)
            return {AnswerOutcome::Deleted, {}};
        // An answer already stored, by either supervisor, is never overwritten.
        if (d->autorizado != 0)
            return {AnswerOutcome::AnsweredElsewhere, {}};
        d->autorizado = autorizado;
        d->mensaje2 = respuesta;
        return {AnswerOutcome::Stored, {}};
    }
    // The filter is ignored and sinceId is exclusive: with pending ids 11, 13 and 20 and sinceId
    // 12, count is 2 and maxId 20.
    std::optional<PendingSummary> pendingSummary(const RequestFilter &, qint32 sinceId) override
    {
        PendingSummary s;
        for (const auto &d : std::as_const(requests))
            if (d.autorizado == 0 && d.id > sinceId) {
                ++s.count;
                s.maxId = qMax(s.maxId, d.id);
            }
        return s;
    }
};
