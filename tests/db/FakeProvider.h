/*
 * Each connection a test opens is a FakeProvider that writes every open, close, statement and
 * transaction step into the shared FakeDatabase log before it decides whether to fail, so a test
 * sees attempts even when they throw. Every failure goes through fail(), which fills the caller's
 * ErrorList and throws Failure. Queries come back as FakeCursor objects over a copy of a
 * FakeResult, read forward from before the first row.
 */
#pragma once

#include "Failure.h"
#include "Provider.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A provider for tests: records what reaches the engine, answers queries from canned rows and
// fails on demand (a dropped connection, an unreachable server, a given error for a statement).
// Its state lives in a FakeDatabase shared by every connection the factory opens, so it survives
// reconnections.
struct FakeResult
{
    // Column names, in the order that each row's cells follow.
    QStringList columns;
    QList<QVariantList> rows;
};

struct FakeDatabase
{
    QStringList log;          // "OPEN <string>", "CLOSE", "EXEC <sql>", "BEGIN", "COMMIT", "ROLLBACK"
    QStringList executed;     // statements that ran
    int dropNextExecutes = 0; // the next statements fail as on a dropped connection
    int failNextOpens = 0;    // the next opens fail as on an unreachable server
    // Set by any failed execute and cleared only by a successful open, so once it is set every
    // statement fails until the caller reconnects.
    bool dropped = false;
    // Optional hooks keyed on the exact SQL text; an empty function is skipped. The rowsAffected
    // result is added to the caller's count, not assigned to it.
    std::function<qint64(const QString &)> rowsAffected;
    std::function<std::optional<FakeResult>(const QString &)> resultFor;
    std::function<std::optional<ProviderError>(const QString &)> failureFor;
    QStringList tables;
    QMap<QString, QStringList> columns;

    static ProviderError droppedError()
    {
        return {Failure::ProviderFailure, 11, QStringLiteral("08S01"),
                QStringLiteral("General network error."),
                QStringLiteral("Microsoft OLE DB Provider for SQL Server")};
    }
    // Log entries that start with prefix, in the order they were recorded.
    QStringList events(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : log)
            if (e.startsWith(prefix))
                out.append(e);
        return out;
    }
};

class FakeCursor : public ResultCursor
{
public:
    explicit FakeCursor(const FakeResult &r) : m_result(r)
    {
        for (const QString &c : r.columns) {
            FieldInfo f;
            f.name = c;
            m_fields.append(f);
        }
    }
    const QList<FieldInfo> &fields() const override { return m_fields; }
    // m_row starts at -1, so the first fetch lands on row 0; with no rows the first fetch returns
    // false.
    bool fetch() override { return ++m_row < m_result.rows.size(); }
    // Valid only after fetch returned true; a column past the end of a row yields an invalid
    // QVariant.
    QVariant value(int column) const override { return m_result.rows.at(m_row).value(column); }

private:
    FakeResult m_result;
    QList<FieldInfo> m_fields;
    qsizetype m_row = -1;
};

class FakeProvider : public Provider
{
public:
    explicit FakeProvider(std::shared_ptr<FakeDatabase> db) : m_db(std::move(db)) {}

    void open(const ConnectionString &cs, const QString &, const QString &, ErrorList &errors) override
    {
        m_db->log.append(QStringLiteral("OPEN ") + cs.text());
        // The attempt is logged before the check, so failed opens still show as OPEN entries;
        // fail() throws, which leaves dropped and m_open as they were.
        if (m_db->failNextOpens > 0) {
            --m_db->failNextOpens;
            fail(errors,
                 {Failure::ProviderFailure, 17, QStringLiteral("08001"),
                  QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access "
                                 "denied."),
                  QStringLiteral("Microsoft OLE DB Provider for SQL Server")});
        }
        // A successful open clears a dropped connection.
        m_db->dropped = false;
        m_open = true;
    }
    void close() override
    {
        m_db->log.append(QStringLiteral("CLOSE"));
        m_open = false;
    }
    bool isOpen() const override { return m_open; }

    std::unique_ptr<ResultCursor> execute(const QString &sql, qint64 &recordsAffected,
                                          ErrorList &errors) override
    {
        m_db->log.append(QStringLiteral("EXEC ") + sql);
        // Example: with dropNextExecutes at 2 and a reopen after each failure, the first statement
        // fails and sets dropped, the second fails again, and only the third runs.
        if (m_db->dropNextExecutes > 0 || m_db->dropped) {
            if (m_db->dropNextExecutes > 0)
                --m_db->dropNextExecutes;
            m_db->dropped = true;
            fail(errors, FakeDatabase::droppedError());
        }
        if (m_db->failureFor)
            if (auto e = m_db->failureFor(sql))
                fail(errors, *e);
        // Only statements that passed every failure check reach executed, while log holds them
        // all.
        m_db->executed.append(sql);
        if (m_db->rowsAffected)
            recordsAffected += m_db->rowsAffected(sql);
        if (m_db->resultFor)
            if (auto r = m_db->resultFor(sql))
                return std::make_unique<FakeCursor>(*r);
        // A query without canned rows reads as an empty result.
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            return std::make_unique<FakeCursor>(FakeResult{{QStringLiteral("X")}, {}});
        // A statement other than SELECT that has no canned rows returns no cursor.
        return nullptr;
    }
    // The parameters and the output pointer are ignored; the count starts at 0 and comes from
    // rowsAffected alone.
    qint64 executeWithParameters(const QString &sql, const QVariantList &, ErrorList &errors,
                                 QVariant *) override
    {
        qint64 n = 0;
        execute(sql, n, errors);
        return n;
    }
    QStringList primaryKey(const QString &, ErrorList &) override { return {}; }
    void beginTransaction(ErrorList &) override { m_db->log.append(QStringLiteral("BEGIN")); }
    void commitTransaction(ErrorList &) override { m_db->log.append(QStringLiteral("COMMIT")); }
    void rollbackTransaction(ErrorList &) override { m_db->log.append(QStringLiteral("ROLLBACK")); }
    std::unique_ptr<ResultCursor> tables(ErrorList &) override
    {
        FakeResult r{{QStringLiteral("TABLE_NAME")}, {}};
        for (const QString &t : m_db->tables)
            r.rows.append({t});
        return std::make_unique<FakeCursor>(r);
    }
    std::unique_ptr<ResultCursor> columns(const QString &table, ErrorList &) override
    {
        FakeResult r{{QStringLiteral("COLUMN_NAME")}, {}};
        // The table name is uppercased for the lookup, so keys in FakeDatabase::columns must be
        // uppercase; an unknown table gives an empty cursor.
        for (const QString &c : m_db->columns.value(table.toUpper()))
            r.rows.append({c});
        return std::make_unique<FakeCursor>(r);
    }
    void setCommandTimeout(int) override {}
    // Kept in this provider instance, not in the shared FakeDatabase.
    void setDefaultDatabase(const QString &name, ErrorList &) override { m_database = name; }
    QString defaultDatabase() const override { return m_database; }

private:
    [[noreturn]] static void fail(ErrorList &errors, const ProviderError &e)
    {
        // Clearing first leaves only this error in the list the caller reads.
        errors.clear();
        errors.add(e);
        throw Failure(e.number, e.description, e.source);
    }

    std::shared_ptr<FakeDatabase> m_db;
    bool m_open = false;
    QString m_database;
};

inline ProviderFactory fakeFactory(const std::shared_ptr<FakeDatabase> &db)
{
    // The connection string is ignored; each call makes a new provider over the same shared state,
    // which the lambda keeps alive.
    return [db](const ConnectionString &) { return std::make_unique<FakeProvider>(db); };
}
