#pragma once

#include "LookupRows.h"

#include <QString>
#include <QStringList>
#include <optional>

// How the lookup windows and their query builder reach the database: the rows of a statement,
// the columns of a table, one value of a master table's row, and the shortage a person reports.
class LookupStore
{
public:
    virtual ~LookupStore() = default;

    // The rows of a statement in the suite's dialect, read forward. When the statement does not
    // open the rows are not open either: the store has already told the operator why. A failure
    // while reading throws Failure from the rows themselves. `whileWorking`, when given, answers
    // while the engine works before the first row (a long sort); when it says stop, the rows are
    // not open and nobody is told anything.
    virtual LookupRows open(const QString &statement, ProgressHandler whileWorking = {}) = 0;

    // The names of a table's columns in order; empty when the table cannot be read (the operator
    // has been told why).
    virtual QStringList columnsOf(const QString &table) = 0;

    // The `field` of the first row of `table` whose `keyField`, trimmed, is `key` trimmed; nullopt
    // when no row holds it. Throws Failure 3265 when the table has no column `field`.
    virtual std::optional<QVariant> valueInRow(const QString &table, const QString &keyField,
                                               const QString &key, const QString &field) = 0;

    // Records an article as missing from stock, for the logged-in user, now. A failure is told
    // to the operator by the store.
    virtual void reportShortage(const QString &code, const QString &description) = 0;

    // The connection string the lookups run on, which the query builder hands to its windows.
    virtual QString connectionString() const = 0;
};
