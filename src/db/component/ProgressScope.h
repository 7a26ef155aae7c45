#pragma once

#include "Connection.h"

#include <utility>

// A progress handler on a connection for as long as the scope lasts, around the statement of a
// caller that wants to live while the engine works (a long sort before the first row); the
// handler the connection had before comes back at its end.
class ProgressScope
{
public:
    ProgressScope(Connection &connection, ProgressHandler handler) : m_connection(connection)
    {
        m_previous = m_connection.progressHandler();
        m_connection.setProgressHandler(std::move(handler));
    }
    ~ProgressScope()
    {
        // Made and ended around statements, never from inside a handler, which refuses both.
        if (!m_connection.isCallingBack())
            m_connection.setProgressHandler(std::move(m_previous));
    }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // Runs `step`; false when the handler stopped a statement of it.
    template <class Step> static bool unlessStopped(Step &&step)
    {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const StatementStopped &) {
            return false;
        }
    }

private:
    Connection &m_connection;
    ProgressHandler m_previous;
};
