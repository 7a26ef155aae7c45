#pragma once

#include "LookupStore.h"

class DB_Dll;

// The lookups' data through the shared database object, on its main connection: its dialogs,
// synonyms and recovery apply as to any other statement of the suite.
class DbLookupStore : public LookupStore
{
public:
    explicit DbLookupStore(DB_Dll &db) : m_db(db) {}

    LookupRows open(const QString &statement, ProgressHandler whileWorking = {}) override;
    QStringList columnsOf(const QString &table) override;
    std::optional<QVariant> valueInRow(const QString &table, const QString &keyField, const QString &key,
                                       const QString &field) override;
    void reportShortage(const QString &code, const QString &description) override;
    QString connectionString() const override;

private:
    DB_Dll &m_db;
};
