#pragma once

#include "AdoTypes.h"
#include "ConnectionString.h"
#include "ErrorList.h"
#include "FieldRef.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

// Asked while the engine works on a statement (its execution and each fetch), at most every few
// milliseconds: true lets the statement go on, false stops it.
using ProgressHandler = std::function<bool()>;

// A statement that its progress handler stopped. Not a Failure, so no step runner turns it into
// a question to the operator or a retry: whoever installed the handler asked for it. The
// connection stays usable for the next statement.
struct StatementStopped
{
};

// The rows of one result, read forward. A provider keeps the engine's statement open behind it,
// so a large result is never copied before the caller reads it.
class ResultCursor
{
public:
    virtual ~ResultCursor() = default;
    virtual const QList<FieldInfo> &fields() const = 0;
    // Moves to the next row; false when there is none (the first call moves to the first row).
    virtual bool fetch() = 0;
    // Value of a column of the current row; a null QVariant for Null.
    virtual QVariant value(int column) const = 0;
    // The same value as the engine holds it (FieldRef.h); a cursor without a cheap form says Other.
    virtual FieldRef valueRef(int column) const
    {
        Q_UNUSED(column);
        return FieldRef::other();
    }
    // The references of the first out.size() columns of the current row, in one call.
    virtual void valueRefs(std::span<FieldRef> out) const
    {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = valueRef(int(i));
    }
    // The single base table the statement reads, when the provider knows it ("" otherwise);
    // the result set writes rows into it.
    virtual QString baseTable() const { return {}; }
};

// One database engine behind the data-access component. Every operation that fails adds its
// diagnostics to `errors` and throws Failure (Failure.h) with the number of the first one.
// Statements arrive in SQL Server's dialect; a provider for another engine translates them.
class Provider
{
public:
    virtual ~Provider() = default;

    virtual void open(const ConnectionString &cs, const QString &user, const QString &password,
                      ErrorList &errors) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs a statement text, which may hold several statements. Returns the cursor of the first
    // result that has columns (nullptr when none has), and adds the rows that INSERT, UPDATE and
    // DELETE statements affected to `recordsAffected`. As on SQL Server, a statement of a batch
    // that fails records its error and the rest still runs; the call then throws.
    virtual std::unique_ptr<ResultCursor> execute(const QString &sql, qint64 &recordsAffected,
                                                  ErrorList &errors) = 0;

    // Runs one statement with positional "?" parameters, for the result set's row writes.
    // Returns the rows affected; `newIdentity` receives the identity value an INSERT generated.
    virtual qint64 executeWithParameters(const QString &sql, const QVariantList &parameters,
                                         ErrorList &errors, QVariant *newIdentity = nullptr) = 0;

    // Columns of the table's primary key, in order ("" list when it has none or is unknown).
    virtual QStringList primaryKey(const QString &table, ErrorList &errors) = 0;

    virtual void beginTransaction(ErrorList &errors) = 0;
    virtual void commitTransaction(ErrorList &errors) = 0;
    virtual void rollbackTransaction(ErrorList &errors) = 0;

    // Schema rowsets: tables (column TABLE_NAME, plus TABLE_TYPE) and the columns of one table
    // (COLUMN_NAME, DATA_TYPE as a type code, CHARACTER_MAXIMUM_LENGTH, ORDINAL_POSITION).
    virtual std::unique_ptr<ResultCursor> tables(ErrorList &errors) = 0;
    virtual std::unique_ptr<ResultCursor> columns(const QString &table, ErrorList &errors) = 0;

    virtual void setCommandTimeout(int seconds) = 0;
    // Calls `handler` while the engine works on a statement (see ProgressHandler); a statement it
    // stops throws StatementStopped. An empty handler removes it. An engine that cannot call back
    // keeps this default, and its statements run to their end.
    virtual void setProgressHandler(ProgressHandler handler) { Q_UNUSED(handler); }
    virtual void setDefaultDatabase(const QString &name, ErrorList &errors) = 0;
    virtual QString defaultDatabase() const = 0;
};

// Chooses the provider for a connection string; nullptr when no provider serves it.
using ProviderFactory = std::function<std::unique_ptr<Provider>(const ConnectionString &)>;

// The engines this build has: the embedded one for its server name, the others as they come.
ProviderFactory standardProviderFactory();
