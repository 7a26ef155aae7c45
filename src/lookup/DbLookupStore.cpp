#include "DbLookupStore.h"

#include "DB_Dll.h"
#include "LookupQuery.h"

LookupRows DbLookupStore::open(const QString &statement, ProgressHandler whileWorking)
{
    Recordset rs;
    std::optional<ProgressScope> engine;
    if (whileWorking)
        engine.emplace(m_db.gCnn(), std::move(whileWorking));
    // A stop asked for while the engine works leaves the rows closed, with nothing to tell.
    ProgressScope::unlessStopped([&] { m_db.AbrirRecordset(statement, rs, nullptr, 0, 1, -1, true); });
    return LookupRows(std::move(rs));
}

QStringList DbLookupStore::columnsOf(const QString &table)
{
    QStringList names;
    Recordset rs;
    m_db.AbrirRecordset(LookupQuery::columnsStatement(table), rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen())
        return names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names.append(rs.fieldInfo(i).name);
    m_db.CierraRecordset(rs);
    return names;
}

std::optional<QVariant> DbLookupStore::valueInRow(const QString &table, const QString &keyField,
                                                  const QString &key, const QString &field)
{
    Recordset rs;
    // By the key as text (type 8), compared trimmed; a failure is put to the operator inside.
    if (!m_db.ExisteEnTabla(table, key, keyField, &rs, 8, QString(), true))
        return std::nullopt;
    return rs.value(field.trimmed());
}

void DbLookupStore::reportShortage(const QString &code, const QString &description)
{
    m_db.EjecutaConsultaSQL(
        LookupQuery::shortageStatement(QDateTime::currentDateTime(), code, description, m_db.gUsuario));
}

QString DbLookupStore::connectionString() const
{
    return m_db.gConnString;
}
