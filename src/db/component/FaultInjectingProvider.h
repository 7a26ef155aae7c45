#pragma once

#include "Provider.h"

#include <functional>
#include <memory>

// What the fault-injecting provider is asked to do, shared by every connection its factory opens,
// so a plan survives the reconnections it provokes.
struct FaultPlan
{
    // The next statements fail as on a dropped connection (native 11) before reaching the engine.
    int dropBefore = 0;
    // The next statements reach the engine and are applied, then fail as on a dropped connection:
    // the server did the work but its answer was lost.
    int dropAfter = 0;
    // The next opens fail as on a database that another process holds locked (native 1222).
    int busyOpens = 0;
    // Only the statements this accepts are failed (every statement when unset).
    std::function<bool(const QString &sql)> targets;

    // What happened, for the tests to check.
    int opens = 0;
    int drops = 0;
    QStringList statements; // every statement text that reached the engine
};

// A provider for tests that wraps a real one and makes it fail on demand the way a network or a
// busy engine does. After a drop the connection stays dead, as a real one does, until it is closed
// and opened again.
class FaultInjectingProvider : public Provider
{
public:
    FaultInjectingProvider(std::unique_ptr<Provider> inner, std::shared_ptr<FaultPlan> plan);

    static ProviderError droppedError();
    static ProviderError busyError();

    void open(const ConnectionString &cs, const QString &user, const QString &password,
              ErrorList &errors) override;
    void close() override;
    bool isOpen() const override { return m_inner->isOpen(); }

    std::unique_ptr<ResultCursor> execute(const QString &sql, qint64 &recordsAffected,
                                          ErrorList &errors) override;
    qint64 executeWithParameters(const QString &sql, const QVariantList &parameters, ErrorList &errors,
                                 QVariant *newIdentity = nullptr) override;
    QStringList primaryKey(const QString &table, ErrorList &errors) override;

    void beginTransaction(ErrorList &errors) override;
    void commitTransaction(ErrorList &errors) override;
    void rollbackTransaction(ErrorList &errors) override;

    std::unique_ptr<ResultCursor> tables(ErrorList &errors) override;
    std::unique_ptr<ResultCursor> columns(const QString &table, ErrorList &errors) override;

    void setCommandTimeout(int seconds) override { m_inner->setCommandTimeout(seconds); }
    void setProgressHandler(ProgressHandler handler) override
    {
        m_inner->setProgressHandler(std::move(handler));
    }
    void setDefaultDatabase(const QString &name, ErrorList &errors) override;
    QString defaultDatabase() const override { return m_inner->defaultDatabase(); }

private:
    enum class Drop { None, Before, After };
    Drop dropFor(const QString &sql);
    void requireAlive(ErrorList &errors) const;
    [[noreturn]] void fail(ErrorList &errors, const ProviderError &e);

    std::unique_ptr<Provider> m_inner;
    std::shared_ptr<FaultPlan> m_plan;
    bool m_dead = false;
};

// The engines of `inner` (the standard ones by default) behind fault injection.
ProviderFactory faultInjectingFactory(std::shared_ptr<FaultPlan> plan,
                                      ProviderFactory inner = standardProviderFactory());
