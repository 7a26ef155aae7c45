#pragma once

#include "RequestListModel.h"
#include "RequestQuery.h"

#include <QVector>
#include <functional>
#include <optional>

// One request as the detail pane shows it.
struct RequestDetail
{
    qint32 id = 0;
    QString mensaje1;
    QString motivo;
    QString mensaje2;
    int autorizado = 0;
    // The characters MENSAJE_2 holds, as the result describes the column; 0 when it sets no limit.
    int mensaje2Size = 0;
};

// What the light poll finds: the pending requests of the filter that arrived after a given one.
struct PendingSummary
{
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
    // while the rest loads; `take` returns false to stop reading. `whileWaiting` (may be empty) is
    // called every few milliseconds while the database works before or between rows, and returns
    // false to stop there. Returns false when stopped. A store that reads everything at once
    // hands its rows over afterwards.
    virtual bool loadEach(const RequestFilter &filter, const std::function<bool(RequestRow &&)> &take,
                          const std::function<bool()> &whileWaiting)
    {
        Q_UNUSED(whileWaiting);
        for (RequestRow &r : load(filter))
            if (!take(std::move(r)))
                return false;
        return true;
    }

    // The request with this ID; nullopt when it no longer exists.
    virtual std::optional<RequestDetail> detail(qint32 id) = 0;

    // What became of an answer, decided once any reconnection and repeat are over.
    enum class AnswerOutcome {
        Stored,            // the request holds this answer
        AnsweredElsewhere, // someone else answered it first
        Deleted,           // the request no longer exists
        Failed,            // the database refused the statement; `error` says why
    };
    struct AnswerResult
    {
        AnswerOutcome outcome = AnswerOutcome::Failed;
        QString error; // the database's own message, when the statement failed
        int nativeError = 0;
    };
    // Answers a request that is still pending. An answer is stored once at most: a request
    // answered meanwhile is never overwritten.
    virtual AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) = 0;

    // True while the store's connection is in the middle of a statement that lets the events run
    // (a long list's load): nothing may reach the database from them, so a poll waits its turn.
    virtual bool isWorking() const { return false; }

    // Count and highest ID of the pending requests of the filter (its soloPendientes is ignored)
    // whose ID is above sinceId. Quiet: never asks the operator nor reconnects; a
    // failure gives nullopt and leaves the connection's error list as it was.
    virtual std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) = 0;
};
