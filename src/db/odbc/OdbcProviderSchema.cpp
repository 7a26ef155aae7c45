// Schema rowsets and transactions of the ODBC provider.
#include "OdbcCursor.h"
#include "OdbcProvider.h"
#include "PostgresDialect.h"
#include "RowBufferCursor.h"

namespace {

using OdbcDiagnostics::wide;

// Runs `step` and, when it throws, copies the failure into `errors` before rethrowing, so the
// caller gets both the exception and every diagnostic in the list. An OdbcFailure adds each of its
// errors and a ProviderFailure adds its single one. The return type is the step's own, so the same
// wrapper serves void steps and steps that return cursors or lists.
template <class F> auto recorded(ErrorList &errors, F step) -> decltype(step())
{
    try {
        return step();
    } catch (const OdbcFailure &f) {
        for (const ProviderError &e : f.all())
            errors.add(e);
        throw;
    } catch (const ProviderFailure &f) {
        errors.add(f.error());
        throw;
    }
}

// Builds a column description for the schema rowsets from a name, a type code and a defined size;
// other FieldInfo members keep their defaults.
FieldInfo field(const char *name, int type, int size)
{
    FieldInfo f;
    f.name = QLatin1String(name);
    f.type = type;
    f.definedSize = size;
    return f;
}

// Runs a catalog function on a fresh statement and returns all its rows.
template <class F> QList<QVector<QVariant>> catalogRows(SQLHSTMT st, OdbcDialect dialect, F call)
{
    const SQLRETURN rc = call(st);
    if (!SQL_SUCCEEDED(rc)) {
        // On failure the statement handle is freed here, because no cursor owns it yet. raise
        // reads the diagnostics from the handle first, so the free runs only in the catch, on the
        // way out.
        try {
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, st, dialect);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw;
        }
    }
    // After a successful call the cursor takes the statement. Each row is copied into plain
    // variants, so the rows outlive the cursor; every row has as many values as the result has
    // columns.
    OdbcCursor cursor(st, dialect, nullptr);
    QList<QVector<QVariant>> rows;
    const int n = int(cursor.fields().size());
    while (cursor.fetch()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = cursor.value(i);
        rows.append(row);
    }
    return rows;
}

} // namespace

std::unique_ptr<ResultCursor> OdbcProvider::tables(ErrorList &errors)
{
    return recorded(errors, [&]() -> std::unique_ptr<ResultCursor> {
        // Like every schema call and each transaction boundary, this spills the live cursors
        // before a new statement runs on the connection.
        OdbcCursor::spillAll(m_liveCursors);
        const QString types = u"TABLE,VIEW"_qs;
        const auto found = catalogRows(newStatement(), m_dialect, [&](SQLHSTMT st) {
            // Only tables and views are asked for. Null catalog, schema and table arguments leave
            // those unrestricted, and SQL_NTS marks the type list as null-terminated.
            return SQLTablesW(st, nullptr, 0, nullptr, 0, nullptr, 0, wide(types), SQL_NTS);
        });
        QList<QVector<QVariant>> rows;
        for (const QVector<QVariant> &r : found) {
            const QString schema = r.value(1).toString();
            // Rows from the system schemas of PostgreSQL and SQL Server are dropped. The others
            // keep the first four SQLTables columns (catalog, schema, name, type) in that order.
            if (schema == u"pg_catalog"_qs || schema == u"information_schema"_qs || schema == u"sys"_qs ||
                schema == u"INFORMATION_SCHEMA"_qs)
                continue;
            rows.append({r.value(0), r.value(1), r.value(2), r.value(3)});
        }
        const QList<FieldInfo> fields{
            field("TABLE_CATALOG", Ado::adVarWChar, 128), field("TABLE_SCHEMA", Ado::adVarWChar, 128),
            field("TABLE_NAME", Ado::adVarWChar, 128), field("TABLE_TYPE", Ado::adVarWChar, 32)};
        return std::make_unique<RowBufferCursor>(fields, rows);
    });
}

std::unique_ptr<ResultCursor> OdbcProvider::columns(const QString &table, ErrorList &errors)
{
    return recorded(errors, [&]() -> std::unique_ptr<ResultCursor> {
        OdbcCursor::spillAll(m_liveCursors);
        // PostgreSQL table names are converted by PostgresDialect::catalogName; names for other
        // engines only lose surrounding blanks.
        const QString name =
            m_dialect == OdbcDialect::PostgreSql ? PostgresDialect::catalogName(table) : table.trimmed();
        const auto found = catalogRows(newStatement(), m_dialect, [&](SQLHSTMT st) {
            return SQLColumnsW(st, nullptr, 0, nullptr, 0, wide(name), SQL_NTS, nullptr, 0);
        });
        QList<QVector<QVariant>> rows;
        for (const QVector<QVariant> &r : found) {
            // The table argument is a pattern ("_" matches any letter): keep the table asked for.
            if (r.value(2).toString().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Zero-based SQLColumns columns used here: 4 DATA_TYPE, 5 TYPE_NAME, 6 COLUMN_SIZE, 8
            // DECIMAL_DIGITS, 12 COLUMN_DEF, 16 ORDINAL_POSITION, 17 IS_NULLABLE. A null or
            // negative size is clamped to 0.
            const auto sqlType = SQLSMALLINT(r.value(4).toInt());
            const auto size = SQLULEN(qMax(0LL, r.value(6).toLongLong()));
            const int type = OdbcTypes::adoType(sqlType, size, SQLSMALLINT(r.value(8).toInt()));
            // Only text columns get a maximum length; the rest get a null
            // CHARACTER_MAXIMUM_LENGTH. For example, a SQL_WVARCHAR column of size 50 gives
            // DATA_TYPE adVarWChar and length 50.
            const bool text = OdbcTypes::readAs(sqlType) == OdbcTypes::Read::Text;
            rows.append({r.value(0), r.value(1), r.value(2), r.value(3), r.value(16).toInt(), r.value(12),
                         r.value(17), type, text ? QVariant(int(size)) : QVariant(), r.value(5)});
        }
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
    });
}

QStringList OdbcProvider::primaryKey(const QString &table, ErrorList &errors)
{
    return recorded(errors, [&] {
        OdbcCursor::spillAll(m_liveCursors);
        const QString name =
            m_dialect == OdbcDialect::PostgreSql ? PostgresDialect::catalogName(table) : table.trimmed();
        auto found = catalogRows(newStatement(), m_dialect, [&](SQLHSTMT st) {
            return SQLPrimaryKeysW(st, nullptr, 0, nullptr, 0, wide(name), SQL_NTS);
        });
        // Column 4 of SQLPrimaryKeys is KEY_SEQ, so sorting on it puts the names from column 3
        // (COLUMN_NAME) in key order. A table without a key gives an empty list.
        std::sort(found.begin(), found.end(),
                  [](const auto &a, const auto &b) { return a.value(4).toInt() < b.value(4).toInt(); });
        QStringList key;
        for (const QVector<QVariant> &r : std::as_const(found))
            key << r.value(3).toString();
        return key;
    });
}

// Transactions nest as on SQL Server: only the outermost BEGIN and COMMIT reach the engine, and
// ROLLBACK undoes everything. The engine's own transaction is the driver's manual-commit mode.
void OdbcProvider::begin()
{
    requireOpen();
    // Only the outermost begin spills cursors and turns autocommit off; nested begins only raise
    // the count. For example, two begins leave m_tranCount at 2, and a later commit lowers it to 1
    // without reaching the engine.
    if (m_tranCount == 0) {
        OdbcCursor::spillAll(m_liveCursors);
        if (!SQL_SUCCEEDED(
                SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_OFF), 0)))
            OdbcDiagnostics::raise(SQL_HANDLE_DBC, m_connection, m_dialect);
    }
    ++m_tranCount;
}

void OdbcProvider::commit()
{
    requireOpen();
    // Committing with no open transaction raises native error 3902 with SQLSTATE 25000 and leaves
    // the count untouched.
    if (m_tranCount == 0)
        throw ProviderFailure(OdbcDiagnostics::make(
            Ado::DB_E_ERRORSINCOMMAND, 3902, u"25000"_qs,
            u"La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."_qs));
    // Inner commits only decrement the count; the engine commits when the count reaches 0.
    if (--m_tranCount > 0)
        return;
    endTransaction(SQL_COMMIT);
}

void OdbcProvider::rollback()
{
    requireOpen();
    if (m_tranCount == 0)
        throw ProviderFailure(OdbcDiagnostics::make(
            Ado::DB_E_ERRORSINCOMMAND, 3903, u"25000"_qs,
            u"La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."_qs));
    // The count is reset before the engine is told, so a rollback that fails still leaves no
    // nesting behind.
    m_tranCount = 0;
    endTransaction(SQL_ROLLBACK);
}

void OdbcProvider::endTransaction(SQLSMALLINT completion)
{
    OdbcCursor::spillAll(m_liveCursors);
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_connection, completion);
    // Back to autocommit whatever happened, so that a failed commit does not leave a transaction open.
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are collected before autocommit is reset, because a new call on the
        // connection handle replaces its diagnostic records.
        QList<ProviderError> all = OdbcDiagnostics::collect(SQL_HANDLE_DBC, m_connection, m_dialect);
        SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
        throw OdbcFailure(all);
    }
    SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
}

void OdbcProvider::beginTransaction(ErrorList &errors)
{
    // The public transaction calls add any failure to `errors` and still let it propagate.
    recorded(errors, [&] { begin(); });
}

void OdbcProvider::commitTransaction(ErrorList &errors)
{
    recorded(errors, [&] { commit(); });
}

void OdbcProvider::rollbackTransaction(ErrorList &errors)
{
    recorded(errors, [&] { rollback(); });
}
