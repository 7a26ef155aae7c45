/*
 * Runs a connection's statements through ODBC: it opens and closes the connection, executes
 * batches and parameterized commands, and reports each failure both in the caller's ErrorList and
 * as a thrown failure. The engine is read from the driver's DBMS name after login. PostgreSQL
 * batches are translated and split, so that transaction words become begin, commit and rollback,
 * and each statement inside a transaction runs in a savepoint. Other engines get the batch as
 * written, and its results are walked with SQLMoreResults. Before a new statement, the cursors in
 * m_liveCursors read their remaining rows.
 */
#include "OdbcProvider.h"

#include "OdbcCursor.h"
#include "OdbcParameters.h"
#include "OdbcTarget.h"
#include "PostgresDialect.h"
#include "RowBufferCursor.h"
#include "SqlBatchSplitter.h"

#include <QRegularExpression>

namespace {

using OdbcDiagnostics::make;
using OdbcDiagnostics::wide;

// Adds every diagnostic of a failing step to the caller's list and lets the failure go on.
template <class F> auto recorded(ErrorList &errors, F step) -> decltype(step())
{
    // Rethrowing keeps the original exception object, so callers can still catch OdbcFailure with
    // its whole list. OdbcFailure is caught first because it derives from ProviderFailure, whose
    // handler would add only the leading error.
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

// The buffer size goes in bytes and the length comes back in bytes. It is divided by the size of
// SQLWCHAR and capped at 255 characters, the buffer less its terminator. A failing call gives an
// empty text.
QString infoText(SQLHDBC connection, SQLUSMALLINT info)
{
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(connection, info, buffer, sizeof buffer, &length)))
        return {};
    return OdbcDiagnostics::fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
}

// The names are tested in this order; a name matching none of them gives Other, which takes the
// batch-as-written path and gets no identity query.
OdbcDialect dialectOf(const QString &dbms)
{
    if (dbms.contains(u"PostgreSQL"_qs, Qt::CaseInsensitive))
        return OdbcDialect::PostgreSql;
    if (dbms.contains(u"SQL Server"_qs, Qt::CaseInsensitive))
        return OdbcDialect::SqlServer;
    if (dbms.contains(u"Oracle"_qs, Qt::CaseInsensitive))
        return OdbcDialect::Oracle;
    return OdbcDialect::Other;
}

// Used only to decide whether a batch written for the driver may stream its rows.
int statementCount(const QString &sql)
{
    return int(SqlBatchSplitter::split(SqlTokenizer::tokenize(sql)).size());
}

} // namespace

OdbcProvider::OdbcProvider() = default;

OdbcProvider::~OdbcProvider()
{
    // The connection handle was allocated from the environment, so it is closed before the
    // environment is freed.
    close();
    if (m_environment)
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

// Masks the password for messages: "PWD={a;b};UID=x" becomes "PWD=***;UID=x". The braced form lets
// a value hold semicolons.
QString OdbcProvider::connectionText() const
{
    static const QRegularExpression password(u"(PWD=)(\\{[^}]*\\}|[^;]*)"_qs,
                                             QRegularExpression::CaseInsensitiveOption);
    return QString(m_connectionText).replace(password, u"\\1***"_qs);
}

void OdbcProvider::open(const ConnectionString &cs, const QString &user, const QString &password,
                        ErrorList &errors)
{
    // Closing first abandons the live cursors and rolls back an open transaction of the previous
    // connection before the new login.
    recorded(errors, [&] {
        close();
        connect(cs, user, password);
    });
}

void OdbcProvider::connect(const ConnectionString &cs, const QString &user, const QString &password)
{
    // The environment is made once and kept across reconnections. ODBC 3 behaviour is set before
    // any connection handle is allocated from it.
    if (!m_environment) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment)))
            throw ProviderFailure(
                make(Ado::E_FAIL, 0, u"HY001"_qs, u"No se pudo iniciar el administrador ODBC."_qs));
        SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
    }
    // The string, user and password are kept so that setDefaultDatabase can log in again.
    m_cs = cs;
    m_user = user;
    m_password = password;
    m_connectionText = OdbcTarget::connectionText(cs, user, password, OdbcTarget::dataSources(m_environment));
    SQLHDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &dbc)))
        OdbcDiagnostics::raise(SQL_HANDLE_ENV, m_environment, OdbcDialect::Other);
    // The login waits as long as a statement may; 0 leaves the driver's own limit.
    if (m_timeoutSeconds > 0)
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, SQLPOINTER(SQLULEN(qMin(m_timeoutSeconds, 30))), 0);
    const QString text = m_connectionText;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The diagnostics are collected before the handle is freed, since they live on that handle.
    if (!SQL_SUCCEEDED(rc)) {
        QList<ProviderError> all = OdbcDiagnostics::collect(
            SQL_HANDLE_DBC, dbc, OdbcDialect::Other, u"No se pudo conectar con %1."_qs.arg(connectionText()));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        for (ProviderError &e : all) {
            // A server that cannot be reached is reported as SQL Server's driver reports it.
            if (e.nativeError != 18456 && (e.sqlState.startsWith(u"08"_qs) || e.sqlState == u"HYT00"_qs)) {
                e.number = Ado::E_FAIL;
                e.nativeError = 11;
            }
        }
        throw OdbcFailure(all);
    }
    // m_connection must be set before runDirect below, which allocates its statement through
    // newStatement. The dialect must be set too, because errors are mapped by it.
    m_connection = dbc;
    m_tranCount = 0;
    m_dbmsName = infoText(dbc, SQL_DBMS_NAME);
    m_dialect = dialectOf(m_dbmsName);
    m_database = infoText(dbc, SQL_DATABASE_NAME);
    if (m_dialect == OdbcDialect::PostgreSql) {
        // Texts without a style are dates written day/month/year, as a Spanish SQL Server session reads them.
        runDirect(u"SET DateStyle TO 'ISO, DMY'"_qs);
    }
}

void OdbcProvider::close()
{
    // Live cursors drop their statements first, as their handles belong to the connection about to
    // go. On a closed provider only this step and the resets take effect.
    OdbcCursor::abandonAll(m_liveCursors);
    if (m_connection) {
        if (m_tranCount > 0)
            SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    }
    m_connection = nullptr;
    m_tranCount = 0;
}

void OdbcProvider::requireOpen() const
{
    if (!m_connection)
        throw ProviderFailure(
            make(3709, 0, u"08003"_qs,
                 u"No se puede usar la conexión para realizar esta operación. Está cerrada o no es "
                 "válida en este contexto."_qs));
}

SQLHSTMT OdbcProvider::newStatement()
{
    requireOpen();
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &st)))
        OdbcDiagnostics::raise(SQL_HANDLE_DBC, m_connection, m_dialect);
    // A timeout of 0 is set as well, meaning no limit in ODBC; only a negative value leaves the
    // driver's default.
    if (m_timeoutSeconds >= 0)
        SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, SQLPOINTER(SQLULEN(m_timeoutSeconds)), 0);
    return st;
}

void OdbcProvider::runDirect(const QString &text)
{
    SQLHSTMT st = newStatement();
    const SQLRETURN rc = SQLExecDirectW(st, wide(text), SQL_NTS);
    // SQL_NO_DATA, as from an UPDATE that touches no row, counts as success. On failure the handle
    // is freed before the exception leaves.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        try {
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, st, m_dialect);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}

std::unique_ptr<ResultCursor> OdbcProvider::execute(const QString &sql, qint64 &recordsAffected,
                                                    ErrorList &errors)
{
    // Each early step records its error and throws. The run functions instead gather failures, so
    // that the rest of a batch still runs; all failures are then added and thrown together. A
    // result built before a failure is dropped, since the throw skips the return.
    recorded(errors, [&] { requireOpen(); });
    // A driver may serve one active result per connection: earlier cursors read the rest of their rows now.
    recorded(errors, [&] { OdbcCursor::spillAll(m_liveCursors); });
    std::unique_ptr<ResultCursor> result;
    QList<ProviderError> failures;
    if (m_dialect == OdbcDialect::PostgreSql)
        runPostgres(sql, result, recordsAffected, failures);
    else
        runAsWritten(sql, result, recordsAffected, failures);
    if (!failures.isEmpty()) {
        for (const ProviderError &e : failures)
            errors.add(e);
        throw OdbcFailure(failures);
    }
    return result;
}

void OdbcProvider::runPostgres(const QString &sql, std::unique_ptr<ResultCursor> &result, qint64 &affected,
                               QList<ProviderError> &failures)
{
    // The translated batch marks transaction words by kind, so they go through begin, commit and
    // rollback rather than as text.
    const QList<SqlBatchStatement> batch = PostgresDialect::translateBatch(sql);
    for (int i = 0; i < batch.size(); ++i) {
        const SqlBatchStatement &s = batch.at(i);
        try {
            switch (s.kind) {
            case SqlBatchStatement::Begin:
                begin();
                break;
            case SqlBatchStatement::Commit:
                commit();
                break;
            case SqlBatchStatement::Rollback:
                rollback();
                break;
            case SqlBatchStatement::Sql:
                // The collation is ensured at most once while m_textCollationChecked stays set,
                // and only for a statement that names it.
                if (!m_textCollationChecked && s.sql.contains(u"COLLATE es_ci_as"_qs))
                    ensureTextCollation();
                // Only the last statement may stream its rows; earlier results are copied, and the
                // first result set is the one returned.
                if (m_tranCount > 0)
                    inSavepoint([&] { runOne(s.sql, i == batch.size() - 1, result, affected); });
                else
                    runOne(s.sql, i == batch.size() - 1, result, affected);
                break;
            }
        } catch (const OdbcFailure &f) {
            failures.append(f.all());
            if (f.error().nativeError == 11)
                return; // the connection is gone: the rest cannot run
        } catch (const ProviderFailure &f) {
            // As on SQL Server, the rest of the batch still runs.
            failures.append(f.error());
        }
    }
}

// Text columns defined through the translator take the suite's case-insensitive collation
// (data/postgres/schema.sql declares it); a database made otherwise gets it on first need.
void OdbcProvider::ensureTextCollation()
{
    // Set before the attempt, so a failed creation is not tried again for later statements.
    m_textCollationChecked = true;
    const QString create =
        u"CREATE COLLATION IF NOT EXISTS es_ci_as (provider = icu, locale = 'es-u-ks-level2', "
        "deterministic = false)"_qs;
    try {
        if (m_tranCount > 0)
            inSavepoint([&] { runDirect(create); });
        else
            runDirect(create);
    } catch (const ProviderFailure &) {
        // Not allowed to create it: the definition itself then reports the missing collation.
    }
}

// As SQL Server does, a failing statement of a transaction undoes only itself; PostgreSQL would
// abort the whole transaction, so each statement runs inside a savepoint.
template <class F> void OdbcProvider::inSavepoint(F step)
{
    // The same savepoint name serves every statement, and it is released after success, so
    // savepoints do not pile up. After a lost connection (native 11) no rollback is tried. A
    // failing rollback is swallowed, so the statement's own error is the one thrown.
    runDirect(u"SAVEPOINT kv_statement"_qs);
    try {
        step();
    } catch (const ProviderFailure &f) {
        if (f.error().nativeError != 11) {
            try {
                runDirect(u"ROLLBACK TO SAVEPOINT kv_statement"_qs);
            } catch (const ProviderFailure &) {
            }
        }
        throw;
    }
    runDirect(u"RELEASE SAVEPOINT kv_statement"_qs);
}

void OdbcProvider::runOne(const QString &text, bool stream, std::unique_ptr<ResultCursor> &result,
                          qint64 &affected)
{
    SQLHSTMT st = newStatement();
    const SQLRETURN rc = SQLExecDirectW(st, wide(text), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        try {
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, st, m_dialect);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw;
        }
    }
    // takeResult returns false only after moving the handle into a streaming cursor and clearing
    // st; in every other case the handle is freed here.
    if (takeResult(st, stream, result, affected) && st)
        SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// Returns false when the statement handle went to a streaming cursor (`statement` is then null).
bool OdbcProvider::takeResult(SQLHSTMT &statement, bool stream, std::unique_ptr<ResultCursor> &result,
                              qint64 &affected)
{
    // A statement with columns has a result set. Without columns, a positive row count is added to
    // affected; -1, reported when the count is unknown, is ignored.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement, &columns);
    if (columns > 0) {
        // Later result sets are skipped; returning true lets the caller free the handle or move
        // past it.
        if (result)
            return true; // only the first result reaches the caller
        if (stream) {
            // The cursor takes the handle and joins m_liveCursors, so a later statement makes it
            // spill first.
            result = std::make_unique<OdbcCursor>(statement, m_dialect, &m_liveCursors);
            statement = nullptr;
            return false;
        }
        // The rows are copied and the handle stays ours, for the results that follow.
        OdbcCursor cursor(statement, m_dialect, nullptr, false);
        result = RowBufferCursor::readAll(cursor);
        return true;
    }
    SQLLEN rows = 0;
    if (SQL_SUCCEEDED(SQLRowCount(statement, &rows)) && rows > 0)
        affected += rows;
    return true;
}

void OdbcProvider::runAsWritten(const QString &sql, std::unique_ptr<ResultCursor> &result, qint64 &affected,
                                QList<ProviderError> &failures)
{
    // One statement may stream its rows; in a batch the first result is read before the next ones run.
    const bool single = statementCount(sql) <= 1;
    SQLHSTMT st = nullptr;
    try {
        st = newStatement();
    } catch (const OdbcFailure &f) {
        failures.append(f.all());
        return;
    }
    SQLRETURN rc = SQLExecDirectW(st, wide(sql), SQL_NTS);
    for (int guard = 0; guard < 100000; ++guard) {
        // A SQL_NO_DATA from SQLExecDirectW itself, at guard 0, does not end the walk;
        // SQLMoreResults is still asked for the next result. The guard caps the walk at 100000
        // results.
        if (rc == SQL_NO_DATA && guard > 0)
            break;
        if (rc == SQL_ERROR) {
            // A failing statement adds its records, and unless the connection is gone the walk
            // moves on to the next result.
            const QList<ProviderError> all = OdbcDiagnostics::collect(SQL_HANDLE_STMT, st, m_dialect);
            failures.append(all);
            if (all.first().nativeError == 11 || rc == SQL_INVALID_HANDLE)
                break;
        } else if (SQL_SUCCEEDED(rc)) {
            // For a lone statement, its first result set takes the handle into a streaming cursor
            // and clears st; the walk ends there because the cursor now owns the handle.
            if (!takeResult(st, single, result, affected) && !st)
                return; // the handle went to a cursor (streaming) or was read and freed
        }
        if (!st)
            return;
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA)
            break;
    }
    // The handle is freed here after the last result or a lost connection.
    if (st)
        SQLFreeHandle(SQL_HANDLE_STMT, st);
}

qint64 OdbcProvider::executeWithParameters(const QString &sql, const QVariantList &parameters,
                                           ErrorList &errors, QVariant *newIdentity)
{
    // The whole call runs under recorded, so any failure lands in errors and is rethrown.
    return recorded(errors, [&]() -> qint64 {
        requireOpen();
        OdbcCursor::spillAll(m_liveCursors);
        // Only PostgreSQL text is translated, and the translated text is what decides below
        // whether the command was an INSERT.
        const QString text = m_dialect == OdbcDialect::PostgreSql ? PostgresDialect::translate(sql) : sql;
        qint64 changed = 0;
        auto run = [&] {
            SQLHSTMT st = newStatement();
            // bound lives until the lambda ends, past SQLExecute, which reads its buffers.
            OdbcParameters bound;
            SQLRETURN rc = SQLPrepareW(st, wide(text), SQL_NTS);
            if (SQL_SUCCEEDED(rc))
                rc = bound.bind(st, parameters);
            if (SQL_SUCCEEDED(rc))
                rc = SQLExecute(st);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                try {
                    OdbcDiagnostics::raise(SQL_HANDLE_STMT, st, m_dialect);
                } catch (...) {
                    SQLFreeHandle(SQL_HANDLE_STMT, st);
                    throw;
                }
            }
            SQLLEN rows = 0;
            // changed stays 0 when SQLRowCount fails or reports -1.
            if (SQL_SUCCEEDED(SQLRowCount(st, &rows)) && rows > 0)
                changed = rows;
            SQLFreeHandle(SQL_HANDLE_STMT, st);
        };
        if (m_dialect == OdbcDialect::PostgreSql && m_tranCount > 0)
            inSavepoint(run);
        else
            run();
        if (newIdentity) {
            // The identity is looked up only for a text that starts with INSERT and changed at
            // least one row. Otherwise, or for a dialect with no identity query, newIdentity
            // receives a null QVariant.
            const bool insert = text.trimmed().startsWith(u"INSERT"_qs, Qt::CaseInsensitive);
            *newIdentity = insert && changed > 0 ? lastIdentity() : QVariant();
        }
        return changed;
    });
}

// The identity value the session's last INSERT generated; Null when there is none.
QVariant OdbcProvider::lastIdentity()
{
    QString query;
    if (m_dialect == OdbcDialect::PostgreSql)
        query = u"SELECT lastval()"_qs;
    else if (m_dialect == OdbcDialect::SqlServer)
        query = u"SELECT @@IDENTITY"_qs;
    else
        return {};
    QVariant value;
    auto read = [&] {
        std::unique_ptr<ResultCursor> result;
        qint64 ignored = 0;
        // With stream false the single row is copied into a RowBufferCursor, so the query leaves
        // no live cursor behind.
        runOne(query, false, result, ignored);
        if (result && result->fetch())
            value = result->value(0);
    };
    try {
        // lastval() fails when the table has no identity, which must not undo the caller's work.
        if (m_dialect == OdbcDialect::PostgreSql && m_tranCount > 0)
            inSavepoint(read);
        else
            read();
    } catch (const ProviderFailure &) {
        // A failure of the lookup gives a null value and is not reported to the caller.
        return {};
    }
    return value;
}

void OdbcProvider::setDefaultDatabase(const QString &name, ErrorList &errors)
{
    recorded(errors, [&] {
        requireOpen();
        const QString database = name.trimmed();
        // A name equal to the current database, ignoring case and surrounding spaces, does
        // nothing.
        if (database.compare(m_database, Qt::CaseInsensitive) == 0)
            return;
        if (m_dialect == OdbcDialect::SqlServer) {
            // SQL Server switches catalog on the live connection, and the name is read back from
            // the driver rather than taken from the argument. Every other dialect reconnects
            // below.
            if (!SQL_SUCCEEDED(
                    SQLSetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, wide(database), SQL_NTS)))
                OdbcDiagnostics::raise(SQL_HANDLE_DBC, m_connection, m_dialect);
            m_database = infoText(m_connection, SQL_DATABASE_NAME);
            return;
        }
        // PostgreSQL cannot change database within a session: connect again to the other one.
        QString text = m_cs.text();
        // Removes each Database or Initial Catalog item with its leading semicolon, so
        // "Server=h;Database=a;Uid=u" becomes "Server=h;Uid=u" before the new name is appended.
        static const QRegularExpression databaseItem(u"(^|;)\\s*(Database|Initial Catalog)\\s*=[^;]*"_qs,
                                                     QRegularExpression::CaseInsensitiveOption);
        text.replace(databaseItem, QString());
        const ConnectionString cs(text + u";Database="_qs + database + u';');
        // Closing abandons the live cursors and rolls back an open transaction; if the new login
        // fails, the provider stays closed.
        close();
        connect(cs, m_user, m_password);
    });
}
