#pragma once

#include "AnswerLog.h"
#include "RequestStore.h"

#include <functional>

// A request store that writes the answers log after every answer it stores. The window and the
// service both answer through one, each telling who answers.
class LoggingRequestStore : public RequestStore
{
public:
    LoggingRequestStore(RequestStore &inner, AnswerLog &log, std::function<Answerer()> answerer)
        : m_inner(inner), m_log(log), m_answerer(std::move(answerer))
    {
    }

    QVector<RequestRow> load(const RequestFilter &filter) override { return m_inner.load(filter); }
    bool loadEach(const RequestFilter &filter, const std::function<bool(RequestRow &&)> &take,
                  const std::function<bool()> &whileWaiting) override
    {
        return m_inner.loadEach(filter, take, whileWaiting);
    }
    bool isWorking() const override { return m_inner.isWorking(); }
    std::optional<RequestDetail> detail(qint32 id) override { return m_inner.detail(id); }
    std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) override
    {
        return m_inner.pendingSummary(filter, sinceId);
    }
    // The answer as the inner store gives it. A log row that cannot be written does not undo the
    // answer the station may already have read; it is reported through logFailure.
    AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) override;

    // Called with the database's message when a stored answer could not be logged.
    std::function<void(qint32 id, const QString &error)> logFailure;

private:
    RequestStore &m_inner;
    AnswerLog &m_log;
    std::function<Answerer()> m_answerer;
};
