/*
 * Passes each answer to the inner store and, only when the result is Stored, logs it with the
 * answerer of that moment. A log write that fails goes to logFailure, if one is set.
 */
#include "LoggingRequestStore.h"

RequestStore::AnswerResult LoggingRequestStore::answer(qint32 id, int autorizado, const QString &respuesta)
{
    const AnswerResult result = m_inner.answer(id, autorizado, respuesta);
    if (result.outcome == AnswerOutcome::Stored) {
        const QString error = m_log.record(id, autorizado, respuesta, m_answerer());
        if (!error.isEmpty() && logFailure)
            logFailure(id, error);
    }
    return result;
}
