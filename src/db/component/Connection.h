#pragma once

#include "ErrorList.h"
#include "Provider.h"

#include <Failure.h>

#include <memory>

class Recordset;

// A connection of the data-access component. The connection string decides the provider.
// Failing operations throw Failure and leave their diagnostics in errors().
class Connection
{
public:
    explicit Connection(ProviderFactory factory = standardProviderFactory());
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens with a connection string; throws 3705 when already open, E_FAIL-style failures when
    // the engine cannot be reached or no provider serves the string.
    void open(const QString &connectionString, const QString &user = {}, const QString &password = {},
              int options = -1);
    // Throws 3704 when already closed.
    void close();
    int state() const;
    bool isOpen() const { return state() == Ado::adStateOpen; }

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text) { m_connectionString = text; }
    int cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(int location) { m_cursorLocation = location; }
    int commandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int seconds);
    int isolationLevel() const { return m_isolationLevel; }
    void setIsolationLevel(int level) { m_isolationLevel = level; }
    QString defaultDatabase() const;
    void setDefaultDatabase(const QString &name); // throws 3709 when closed

    // Runs a statement text (a batch is allowed); the result set of its first result, closed when
    // the text returned no rows. Throws 3709 when the connection is closed.
    Recordset execute(const QString &sql, qint64 *recordsAffected = nullptr, int options = -1);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    // Schema rowsets (see Provider::tables and Provider::columns).
    Recordset openSchemaTables();
    Recordset openSchemaColumns(const QString &table);

    ErrorList &errors() { return m_errors; }
    const ErrorList &errors() const { return m_errors; }

    // Calls `handler` while the engine works on a statement of this connection, also after a
    // reopen (Provider::setProgressHandler); an empty one removes it. While the handler runs, the
    // engine is in the middle of a statement: every other use of the connection is refused.
    void setProgressHandler(ProgressHandler handler);
    const ProgressHandler &progressHandler() const { return m_progress; }
    bool isCallingBack() const { return m_callingBack; }
    // Throws 3711 while the progress handler runs; checked before every fetch, so kept inline.
    void requireIdle()
    {
        if (m_callingBack)
            refuseWhileCallingBack();
    }

    // The engine behind an open connection (nullptr when closed); for result sets.
    Provider *provider() const { return m_provider.get(); }

    // Raises a failure with a number and description, recording it in the error list too.
    [[noreturn]] void raise(qint32 number, const QString &description);

    // Runs a statement text and hands back the engine's cursor of its first result (nullptr when
    // none); what execute and Recordset::open build on.
    std::unique_ptr<ResultCursor> executeCursor(const QString &sql, qint64 *recordsAffected = nullptr);
    // Runs a step of the provider; when it fails, its diagnostics replace the error list.
    template <class F> auto guarded(F step) -> decltype(step(std::declval<ErrorList &>()));

private:
    void requireOpen();
    void replaceErrors(ErrorList &fresh, const Failure &failure);
    bool callBack();
    [[noreturn]] void refuseWhileCallingBack();

    ProviderFactory m_factory;
    std::unique_ptr<Provider> m_provider;
    ErrorList m_errors;
    QString m_connectionString;
    int m_cursorLocation = Ado::adUseServer;
    int m_commandTimeout = 30;
    int m_isolationLevel = Ado::adXactReadCommitted;
    ProgressHandler m_progress;
    bool m_callingBack = false;
};

template <class F> auto Connection::guarded(F step) -> decltype(step(std::declval<ErrorList &>()))
{
    requireIdle();
    ErrorList fresh;
    try {
        return step(fresh);
    } catch (const Failure &failure) {
        replaceErrors(fresh, failure);
        throw;
    }
}
