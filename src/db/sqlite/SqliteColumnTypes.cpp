#include "SqliteColumnTypes.h"

#include <sqlite3.h>

QString SqliteColumnTypes::declaredType(const QString &table, const QString &column) const
{
    const char *type = nullptr;
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    if (!m_db || sqlite3_table_column_metadata(m_db, nullptr, t.constData(), c.constData(), &type, nullptr,
                                               nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    // A column with no declared type gives a null pointer, which is read as an empty string.
    return QString::fromUtf8(type ? type : "");
}

QStringList SqliteColumnTypes::columns(const QString &table) const
{
    QStringList names;
    sqlite3_stmt *st = nullptr;
    if (!m_db ||
        sqlite3_prepare_v2(m_db, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) != SQLITE_OK)
        return names;
    const QByteArray t = table.toUtf8();
    // The table name is bound as a parameter, so it needs no quoting. SQLITE_TRANSIENT makes the
    // engine keep its own copy of the bytes.
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return names;
}
