/*
 * Wraps a real provider and injects failures under a FaultPlan shared with whoever built it. While
 * busyOpens lasts, opens are rejected as a lock timeout. Connections are dropped before or after
 * targeted statements, counted down from dropBefore and then dropAfter. After a drop, calls that
 * run statements, transactions or schema queries throw the network error until the next successful
 * open or a close. The plan also counts opens and drops and records each statement that reached
 * the engine.
 */
#include "FaultInjectingProvider.h"

#include "ProviderFailure.h"

FaultInjectingProvider::FaultInjectingProvider(std::unique_ptr<Provider> inner,
                                               std::shared_ptr<FaultPlan> plan)
    : m_inner(std::move(inner)), m_plan(std::move(plan))
{
}

ProviderError FaultInjectingProvider::droppedError()
{
    ProviderError e;
    e.number = Ado::E_FAIL;
    // Native 11 with state 08S01, the ODBC communication-link-failure state, so code that
    // recognises lost connections treats this as one.
    e.nativeError = 11;
    e.sqlState = QStringLiteral("08S01");
    e.description = QStringLiteral("Error general de red (conexión perdida).");
    e.source = QStringLiteral("FaultInjectingProvider");
    return e;
}

ProviderError FaultInjectingProvider::busyError()
{
    ProviderError e;
    // As the embedded engine reports a database it could not open for another process's lock.
    e.number = Ado::E_FAIL;
    // 1222 with HYT00 reads as a lock timeout rather than a lost link.
    e.nativeError = 1222;
    e.sqlState = QStringLiteral("HYT00");
    e.description =
        QStringLiteral("Se superó el tiempo de espera de la solicitud de bloqueo (database is locked).");
    e.source = QStringLiteral("FaultInjectingProvider");
    return e;
}

void FaultInjectingProvider::fail(ErrorList &errors, const ProviderError &e)
{
    errors.add(e);
    // The diagnostic is listed as well as thrown, so Connection::replaceErrors finds the list
    // already filled and adds nothing.
    throw ProviderFailure(e);
}

void FaultInjectingProvider::requireAlive(ErrorList &errors) const
{
    // Set by a drop and cleared by open or close; each call lists and throws a fresh copy of the
    // dropped error.
    if (m_dead) {
        errors.add(droppedError());
        throw ProviderFailure(droppedError());
    }
}

FaultInjectingProvider::Drop FaultInjectingProvider::dropFor(const QString &sql)
{
    // A statement the targets filter rejects uses up no count; with no filter, every statement is
    // a candidate.
    if (m_plan->targets && !m_plan->targets(sql))
        return Drop::None;
    // Before-drops are used up first. With dropBefore = 1 and dropAfter = 2, the first targeted
    // statement drops before running, and the next two that reach the engine drop after it.
    if (m_plan->dropBefore > 0) {
        --m_plan->dropBefore;
        return Drop::Before;
    }
    if (m_plan->dropAfter > 0) {
        --m_plan->dropAfter;
        return Drop::After;
    }
    return Drop::None;
}

void FaultInjectingProvider::open(const ConnectionString &cs, const QString &user, const QString &password,
                                  ErrorList &errors)
{
    // Counted before the busy check, so rejected attempts are included in opens.
    ++m_plan->opens;
    if (m_plan->busyOpens > 0) {
        --m_plan->busyOpens;
        fail(errors, busyError());
    }
    m_inner->open(cs, user, password, errors);
    // A successful open revives a dropped wrapper; if the inner open throws, the dead state
    // remains.
    m_dead = false;
}

void FaultInjectingProvider::close()
{
    m_inner->close();
    m_dead = false;
}

std::unique_ptr<ResultCursor> FaultInjectingProvider::execute(const QString &sql, qint64 &recordsAffected,
                                                              ErrorList &errors)
{
    requireAlive(errors);
    const Drop drop = dropFor(sql);
    // Before-drop: the engine never sees the statement, and it is not recorded.
    if (drop == Drop::Before) {
        ++m_plan->drops;
        m_dead = true;
        fail(errors, droppedError());
    }
    m_plan->statements.append(sql);
    qint64 affected = 0;
    auto cursor = m_inner->execute(sql, affected, errors);
    // The result cursor is discarded too, so no rows of the applied statement reach the caller.
    if (drop == Drop::After) {
        // The engine applied the statement; the caller never hears how many rows it changed.
        cursor.reset();
        ++m_plan->drops;
        m_dead = true;
        fail(errors, droppedError());
    }
    recordsAffected += affected;
    return cursor;
}

qint64 FaultInjectingProvider::executeWithParameters(const QString &sql, const QVariantList &parameters,
                                                     ErrorList &errors, QVariant *newIdentity)
{
    requireAlive(errors);
    const Drop drop = dropFor(sql);
    if (drop == Drop::Before) {
        ++m_plan->drops;
        m_dead = true;
        fail(errors, droppedError());
    }
    m_plan->statements.append(sql);
    const qint64 rows = m_inner->executeWithParameters(sql, parameters, errors, newIdentity);
    // Unlike execute, the inner call may already have set newIdentity when this failure is thrown.
    if (drop == Drop::After) {
        ++m_plan->drops;
        m_dead = true;
        fail(errors, droppedError());
    }
    return rows;
}

QStringList FaultInjectingProvider::primaryKey(const QString &table, ErrorList &errors)
{
    requireAlive(errors);
    return m_inner->primaryKey(table, errors);
}

void FaultInjectingProvider::beginTransaction(ErrorList &errors)
{
    requireAlive(errors);
    m_inner->beginTransaction(errors);
}

void FaultInjectingProvider::commitTransaction(ErrorList &errors)
{
    requireAlive(errors);
    m_inner->commitTransaction(errors);
}

void FaultInjectingProvider::rollbackTransaction(ErrorList &errors)
{
    requireAlive(errors);
    m_inner->rollbackTransaction(errors);
}

std::unique_ptr<ResultCursor> FaultInjectingProvider::tables(ErrorList &errors)
{
    requireAlive(errors);
    return m_inner->tables(errors);
}

std::unique_ptr<ResultCursor> FaultInjectingProvider::columns(const QString &table, ErrorList &errors)
{
    requireAlive(errors);
    return m_inner->columns(table, errors);
}

void FaultInjectingProvider::setDefaultDatabase(const QString &name, ErrorList &errors)
{
    requireAlive(errors);
    m_inner->setDefaultDatabase(name, errors);
}

ProviderFactory faultInjectingFactory(std::shared_ptr<FaultPlan> plan, ProviderFactory inner)
{
    return [plan, inner](const ConnectionString &cs) -> std::unique_ptr<Provider> {
        // With no inner factory, or no provider for the string, the result is nullptr, which
        // Connection::open reports as no provider.
        std::unique_ptr<Provider> engine = inner ? inner(cs) : nullptr;
        if (!engine)
            return nullptr;
        // Every wrapper this factory makes shares one plan, so counts and the statement list carry
        // over across reopens.
        return std::make_unique<FaultInjectingProvider>(std::move(engine), plan);
    };
}
