#pragma once

#include "SqlTokenizer.h"

#include <QPair>
#include <QStringList>

// The declared types of a database's columns, as a translator asks for them: a quoted date
// compared with or stored into a date column is written the way the engine stores dates.
class SqlColumnTypes
{
public:
    virtual ~SqlColumnTypes() = default;
    // The column's declared type as written in its definition (any case); empty when the table or
    // the column does not exist.
    virtual QString declaredType(const QString &table, const QString &column) const = 0;
    // The table's columns in their order; empty when there is no such table.
    virtual QStringList columns(const QString &table) const = 0;
};

// The column types of a connection as a script changes them: a table that an earlier statement of
// the same script defines (CREATE TABLE) is known before the script runs.
class SqlScriptColumnTypes : public SqlColumnTypes
{
public:
    explicit SqlScriptColumnTypes(const SqlColumnTypes *base) : m_base(base) {}
    // Takes note of the columns that `statement` defines, when it is a CREATE TABLE.
    void learn(const QList<SqlToken> &statement);
    QString declaredType(const QString &table, const QString &column) const override;
    QStringList columns(const QString &table) const override;

private:
    const SqlColumnTypes *m_base;
    QList<QPair<QString, QList<QPair<QString, QString>>>> m_defined; // table -> (column, type), lower case
};
