/*
 * Implements the component's connection: open asks the factory for a provider chosen by the
 * connection string. Operations on an open connection then run their provider step through
 * guarded, which refuses use while the progress handler runs and, on failure, replaces the error
 * list before rethrowing. The progress handler reaches the provider wrapped in callBack, which
 * marks the connection busy. Failures the component raises itself go through raise and leave one
 * diagnostic.
 */
#include "Connection.h"

#include "ProviderFailure.h"
#include "Recordset.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

const QString ClosedText = QStringLiteral("No se permite realizar esta operación si el objeto está cerrado.");
const QString OpenText = QStringLiteral("No se permite realizar esta operación si el objeto está abierto.");
const QString StillExecutingText =
    QStringLiteral("No se permite realizar esta operación mientras la conexión ejecuta otra instrucción.");
const QString UnusableText = QStringLiteral("No se puede usar la conexión para realizar esta operación. Está "
                                            "cerrada o no es válida en este contexto.");

// The connection string as it may be shown: passwords masked.
QString shown(const QString &connectionString)
{
    // Group 1 keeps the key and its "=", and the value up to the next ";" is replaced: "Server=x;
    // PWD = abc;Database=d" becomes "Server=x; PWD =***;Database=d".
    static const QRegularExpression password(QStringLiteral("((?:^|;)\\s*(?:pwd|password)\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return QString(connectionString).replace(password, QStringLiteral("\\1***"));
}

} // namespace

Connection::Connection(ProviderFactory factory) : m_factory(std::move(factory)) {}

Connection::~Connection()
{
    // close() resets the provider, so a connection closed earlier does not close its engine twice.
    if (m_provider)
        m_provider->close();
}

void Connection::raise(qint32 number, const QString &description)
{
    // Cleared first so errors() holds exactly the one diagnostic thrown here.
    m_errors.clear();
    ProviderError e;
    e.number = number;
    e.description = description;
    e.source = QLatin1String(Ado::ComponentSource);
    m_errors.add(e);
    throw Failure(number, description, e.source);
}

// A failure without diagnostics (the component's own, like a provider that cannot be found)
// leaves the list empty, as the platform does; callers tell the two cases apart by it.
void Connection::replaceErrors(ErrorList &fresh, const Failure &failure)
{
    // A failure raised before the engine ran anything (a statement the translator refuses) has
    // not been listed yet: its diagnostic is the error the caller reads.
    if (const auto *provider = dynamic_cast<const ProviderFailure *>(&failure); provider && fresh.isEmpty())
        fresh.add(provider->error());
    // Replaced, not appended: afterwards errors() shows only this operation's diagnostics.
    m_errors = fresh;
}

int Connection::state() const
{
    // Open only while a provider exists and its own isOpen says so.
    return m_provider && m_provider->isOpen() ? Ado::adStateOpen : Ado::adStateClosed;
}

void Connection::requireOpen()
{
    if (!isOpen())
        raise(Failure::ConnectionUnusable, UnusableText);
}

// SQLite forbids any use of a connection from inside its progress handler, and no other engine
// could answer either while it is in the middle of a statement: whatever runs in the handler (the
// window's events) is refused with a clear error instead.
void Connection::refuseWhileCallingBack()
{
    raise(Ado::adErrStillExecuting, StillExecutingText);
}

bool Connection::callBack()
{
    // The scope guard clears the flag also when the handler throws, so the connection cannot be
    // left refusing every use.
    m_callingBack = true;
    const auto idle = qScopeGuard([this] { m_callingBack = false; });
    return m_progress();
}

void Connection::setProgressHandler(ProgressHandler handler)
{
    requireIdle();
    m_progress = std::move(handler);
    // The provider gets a wrapper around callBack rather than the handler itself, so the busy flag
    // is set on each call; an empty handler clears the provider's too.
    if (m_provider)
        m_provider->setProgressHandler(m_progress ? ProgressHandler([this] { return callBack(); })
                                                  : ProgressHandler());
}

void Connection::open(const QString &connectionString, const QString &user, const QString &password, int)
{
    if (isOpen())
        raise(Failure::ObjectOpen, OpenText);
    // An empty argument reopens with the stored string, as set by setConnectionString or a
    // previous open.
    const QString text = connectionString.isEmpty() ? m_connectionString : connectionString;
    m_connectionString = text;
    const ConnectionString cs(text);
    std::unique_ptr<Provider> provider = m_factory ? m_factory(cs) : nullptr;
    // No provider serves the string, so no engine can report the error: it is listed here with SQL
    // state IM002 and the masked string.
    if (!provider) {
        ErrorList fresh;
        ProviderError e;
        e.number = Ado::E_FAIL;
        e.sqlState = QStringLiteral("IM002");
        e.description = QStringLiteral("No hay un proveedor para esta conexión: %1").arg(shown(text));
        e.source = QLatin1String(Ado::ComponentSource);
        fresh.add(e);
        m_errors = fresh;
        throw Failure(e.number, e.description, e.source);
    }
    // Timeout and progress handler reach the provider before open, so they also hold while it
    // opens.
    provider->setCommandTimeout(m_commandTimeout);
    if (m_progress)
        provider->setProgressHandler([this] { return callBack(); });
    // An explicit user or password wins over the string's UId/User Id/User and Pwd/Password items.
    const QString u = user.isEmpty() ? cs.valueOf({"UId", "User Id", "User"}) : user;
    const QString p = password.isEmpty() ? cs.valueOf({"Pwd", "Password"}) : password;
    guarded([&](ErrorList &errors) { provider->open(cs, u, p, errors); });
    // Kept only after open succeeded: a failing open throws out of guarded, the local provider is
    // destroyed and the connection stays closed.
    m_provider = std::move(provider);
}

void Connection::close()
{
    // The idle check comes first, so a call from inside the progress handler reports the
    // still-executing error, not the closed one.
    requireIdle();
    if (!isOpen())
        raise(Failure::ObjectClosed, ClosedText);
    m_provider->close();
    m_provider.reset();
}

void Connection::setCommandTimeout(int seconds)
{
    // Stored even while closed, so the next open hands it to the new provider.
    m_commandTimeout = seconds;
    if (m_provider)
        m_provider->setCommandTimeout(seconds);
}

QString Connection::defaultDatabase() const
{
    return isOpen() ? m_provider->defaultDatabase() : QString();
}

void Connection::setDefaultDatabase(const QString &name)
{
    requireOpen();
    guarded([&](ErrorList &errors) { m_provider->setDefaultDatabase(name, errors); });
}

std::unique_ptr<ResultCursor> Connection::executeCursor(const QString &sql, qint64 *recordsAffected)
{
    requireOpen();
    qint64 affected = 0;
    auto cursor = guarded([&](ErrorList &errors) { return m_provider->execute(sql, affected, errors); });
    if (recordsAffected)
        *recordsAffected = affected;
    return cursor;
}

Recordset Connection::execute(const QString &sql, qint64 *recordsAffected, int)
{
    Recordset rs;
    // Zeroed first, so a failing statement leaves 0 rather than an older count.
    if (recordsAffected)
        *recordsAffected = 0;
    rs.attach(executeCursor(sql, recordsAffected), this, sql);
    return rs;
}

void Connection::beginTrans()
{
    requireOpen();
    guarded([&](ErrorList &errors) { m_provider->beginTransaction(errors); });
}

void Connection::commitTrans()
{
    requireOpen();
    guarded([&](ErrorList &errors) { m_provider->commitTransaction(errors); });
}

void Connection::rollbackTrans()
{
    requireOpen();
    guarded([&](ErrorList &errors) { m_provider->rollbackTransaction(errors); });
}

Recordset Connection::openSchemaTables()
{
    requireOpen();
    Recordset rs;
    rs.attach(guarded([&](ErrorList &errors) { return m_provider->tables(errors); }), this, QString(),
              Ado::adOpenStatic, Ado::adLockReadOnly);
    return rs;
}

Recordset Connection::openSchemaColumns(const QString &table)
{
    requireOpen();
    Recordset rs;
    rs.attach(guarded([&](ErrorList &errors) { return m_provider->columns(table, errors); }), this, QString(),
              Ado::adOpenStatic, Ado::adLockReadOnly);
    return rs;
}
