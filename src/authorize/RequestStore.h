#pragma once

#include "RequestListModel.h"
#include "RequestQuery.h"

#include <QVector>
#include <functional>
#include <optional>

// One request as the detail pane shows it.
struct RequestDetail {
    qint32 id = 0;
    QString mensaje1;
    QString motivo;
    QString mensaje2;
    int autorizado = 0;
};

// What the light poll finds: the pending requests of the filter that arrived after a given one.
struct PendingSummary {
    qint64 count = 0; // how many
    qint32 maxId = 0; // the highest ID among them; 0 when there is none
};

// How the startup window reads and answers the requests of MA_CLAVEPIN.
class RequestStore
{
public:
    virtual ~RequestStore() = default;

    // The requests of the filter, in the order the database returns them. A failure is handled
    // inside (the operator may retry, skip or stop); what was read until then is returned.
    virtual QVector<RequestRow> load(const RequestFilter &filter) = 0;
    // The same requests handed over one at a time as they are read, so that a window shows them
    // while the rest loads; `take` returns false to stop reading. Returns false when stopped.
    // A store that reads everything at once hands its rows over afterwards.
    virtual bool loadEach(const RequestFilter &filter, const std::function<bool(RequestRow &&)> &take)
    {
        for (RequestRow &r : load(filter))
            if (!take(std::move(r)))
                return false;
        return true;
    }

    // The request with this ID; nullopt when it no longer exists.
    virtual std::optional<RequestDetail> detail(qint32 id) = 0;

    struct AnswerResult {
        qint64 rowsAffected = 0;
        QString error; // the first entry of the connection's error list, when there is one
    };
    // Answers a request that is still pending; rowsAffected 0 when someone answered it first.
    virtual AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) = 0;

    // Count and highest ID of the pending requests of the filter (its soloPendientes is ignored)
    // whose ID is above sinceId. Quiet: never asks the operator nor reconnects; a
    // failure gives nullopt and leaves the connection's error list as it was.
    virtual std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) = 0;
};
