#pragma once

#include "SqlColumnTypes.h"

struct sqlite3;

// SqlColumnTypes of an open SQLite connection, read from its schema when asked.
class SqliteColumnTypes : public SqlColumnTypes
{
public:
    explicit SqliteColumnTypes(sqlite3 *db) : m_db(db) {}
    QString declaredType(const QString &table, const QString &column) const override;
    QStringList columns(const QString &table) const override;

private:
    sqlite3 *m_db;
};
