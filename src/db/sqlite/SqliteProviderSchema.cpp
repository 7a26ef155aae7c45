// Schema rowsets of the SQLite provider.
#include "SqliteProvider.h"

#include "RowBufferCursor.h"
#include "SqliteCursorTypes.h"
#include "SqliteErrors.h"

#include <sqlite3.h>

namespace {

// A column description for the rowsets below; size is the width reported for the column.
FieldInfo field(const char *name, int type, int size)
{
    FieldInfo f;
    f.name = QLatin1String(name);
    f.type = type;
    f.definedSize = size;
    return f;
}

QString text(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
}

} // namespace

// Builds the tables rowset in the server's shape: catalog null, schema always "dbo", the name, and
// TABLE or VIEW, ordered by name, with internal sqlite_ tables left out. Rows are collected in
// memory and returned as a RowBufferCursor.
std::unique_ptr<ResultCursor> SqliteProvider::tables(ErrorList &errors)
{
    try {
        requireOpen();
        QList<QVector<QVariant>> rows;
        sqlite3_stmt *st = nullptr;
        const int rc =
            sqlite3_prepare_v2(m_db,
                               "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                               "AND name NOT GLOB 'sqlite_*' ORDER BY name",
                               -1, &st, nullptr);
        if (rc != SQLITE_OK)
            SqliteErrors::raise(m_db, rc);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString type =
                text(st, 1) == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
            rows.append({QVariant(), QStringLiteral("dbo"), text(st, 0), type});
        }
        sqlite3_finalize(st);
        const QList<FieldInfo> fields{
            field("TABLE_CATALOG", Ado::adVarWChar, 128), field("TABLE_SCHEMA", Ado::adVarWChar, 128),
            field("TABLE_NAME", Ado::adVarWChar, 128), field("TABLE_TYPE", Ado::adVarWChar, 32)};
        return std::make_unique<RowBufferCursor>(fields, rows);
    } catch (const ProviderFailure &f) {
        errors.add(f.error());
        throw;
    }
}

std::unique_ptr<ResultCursor> SqliteProvider::columns(const QString &table, ErrorList &errors)
{
    try {
        requireOpen();
        QList<QVector<QVariant>> rows;
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(
            m_db, "SELECT cid, name, type, \"notnull\", dflt_value FROM pragma_table_info(?1) ORDER BY cid",
            -1, &st, nullptr);
        if (rc != SQLITE_OK)
            SqliteErrors::raise(m_db, rc);
        const QByteArray name = table.trimmed().toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray declared = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
            const auto type = SqliteCursorTypes::fromDeclared(declared.constData());
            const bool isText = type.kind == SqliteCursorTypes::ValueKind::Text;
            const QVariant defaultValue =
                sqlite3_column_type(st, 4) == SQLITE_NULL ? QVariant() : QVariant(text(st, 4));
            // cid counts from 0, so ORDINAL_POSITION is cid + 1. A declared NOT NULL gives
            // IS_NULLABLE "NO". A declaration that fromDeclared maps to adEmpty is reported as
            // adVarWChar. CHARACTER_MAXIMUM_LENGTH is filled only for text kinds.
            rows.append({QVariant(), QStringLiteral("dbo"), table.trimmed(), text(st, 1),
                         int(sqlite3_column_int(st, 0)) + 1, defaultValue,
                         sqlite3_column_int(st, 3) ? QStringLiteral("NO") : QStringLiteral("YES"),
                         type.type == Ado::adEmpty ? int(Ado::adVarWChar) : type.type,
                         isText ? QVariant(type.definedSize) : QVariant(), QString::fromUtf8(declared)});
        }
        sqlite3_finalize(st);
        const QList<FieldInfo> fields{field("TABLE_CATALOG", Ado::adVarWChar, 128),
                                      field("TABLE_SCHEMA", Ado::adVarWChar, 128),
                                      field("TABLE_NAME", Ado::adVarWChar, 128),
                                      field("COLUMN_NAME", Ado::adVarWChar, 128),
                                      field("ORDINAL_POSITION", Ado::adInteger, 4),
                                      field("COLUMN_DEFAULT", Ado::adVarWChar, 255),
                                      field("IS_NULLABLE", Ado::adVarWChar, 3),
                                      field("DATA_TYPE", Ado::adInteger, 4),
                                      field("CHARACTER_MAXIMUM_LENGTH", Ado::adInteger, 4),
                                      field("TYPE_NAME", Ado::adVarWChar, 128)};
        return std::make_unique<RowBufferCursor>(fields, rows);
    } catch (const ProviderFailure &f) {
        errors.add(f.error());
        throw;
    }
}
