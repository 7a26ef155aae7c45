/*
 * Implements the embedded-engine provider: opening and reopening a database file, running batches
 * in SQL Server's dialect, parameterized commands, primary-key look-ups and nested transactions. A
 * batch is translated by SqliteDialect::translateBatch. execute then dispatches each entry:
 * transaction commands go to begin, commit or rollback, and SQL text goes to runText, which splits
 * it into statements for runStatement. The handle m_db, the nesting count m_tranCount, the
 * live-cursor list and m_progress are shared by all methods. A ProviderFailure is added to the
 * caller's ErrorList before it propagates, through recorded or, in execute, after the whole batch
 * has run.
 */
#include "SqliteProvider.h"

#include "RowBufferCursor.h"
#include "SqliteColumnTypes.h"
#include "SqliteCursor.h"
#include "SqliteCursorTypes.h"
#include "SqliteDialect.h"
#include "SqliteErrors.h"
#include "SqliteFileOpen.h"
#include "SqliteFunctions.h"
#include "SqliteProviderLengthRules.h"

#include <ProgramFolder.h>
#include <TextFile.h>

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Adds the diagnostic of a failing step to the caller's list and lets the failure go on.
template <class F> auto recorded(ErrorList &errors, F step) -> decltype(step())
{
    // The failure is rethrown unchanged after recording, so callers still catch the same type
    // while the list holds its diagnostic. Other exceptions pass through unrecorded.
    try {
        return step();
    } catch (const ProviderFailure &f) {
        errors.add(f.error());
        throw;
    }
}

// Finalizes the statement when the scope ends, also when a step throws. sqlite3_finalize on a null
// pointer does nothing, so a guard whose prepare produced no statement is harmless.
struct StatementGuard
{
    sqlite3_stmt *st = nullptr;
    ~StatementGuard() { sqlite3_finalize(st); }
};

// The statement's leading keyword in upper case, used to sort statements into row-changing and
// schema-changing ones. Blanks and opening parentheses are skipped first, so "  (select 1)" gives
// "SELECT". Text starting with "--" gives an empty word, because no letters follow the skip.
QByteArray firstWord(sqlite3_stmt *st)
{
    const char *p = sqlite3_sql(st);
    while (p && *p && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '('))
        ++p;
    const char *start = p;
    while (p && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
        ++p;
    return QByteArray(start, int(p - start)).toUpper();
}

// A WITH prefix is counted because a common table expression can front an INSERT, UPDATE or
// DELETE.
bool changesRows(const QByteArray &word)
{
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" || word == "WITH";
}

// After these statements the length-check triggers are rebuilt, since tables or columns may have
// changed.
bool changesSchema(const QByteArray &word)
{
    return word == "CREATE" || word == "ALTER" || word == "DROP";
}

// Semicolons count as blank, so a trailing ";" does not make the last statement of a text look
// followed by another.
bool onlyBlanksLeft(const char *p, const char *end)
{
    for (; p < end; ++p)
        if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';'))
            return false;
    return true;
}

// Binds one parameter by its QVariant type: bool and every integer type as a 64-bit integer, float
// and double as double, byte arrays as blob. Dates and times go through
// SqliteCursorTypes::storageText, and anything else goes as its UTF-8 string. SQLITE_TRANSIENT
// makes the engine copy the bytes, which is needed because the local QByteArray dies on return.
void bind(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(st, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    QString text;
    if (v.typeId() == QMetaType::QDateTime)
        text = SqliteCursorTypes::storageText(v.toDateTime());
    else if (v.typeId() == QMetaType::QDate)
        text = SqliteCursorTypes::storageText(v.toDate());
    else if (v.typeId() == QMetaType::QTime)
        text = SqliteCursorTypes::storageText(v.toTime());
    else
        text = v.toString();
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

SqliteProvider::SqliteProvider() = default;

// Destruction goes through close, so live cursors are abandoned before the handle they use is
// released.
SqliteProvider::~SqliteProvider()
{
    close();
}

// A blank or unset variable falls back to the program folder. A set value gets a trailing slash so
// databaseFile can append a file name, e.g. "/srv/data" becomes "/srv/data/".
QString SqliteProvider::dataFolder()
{
    QString folder = qEnvironmentVariable(DataFolderVariable).trimmed();
    if (folder.isEmpty())
        return ProgramFolder::path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The name is trimmed and the suffix appended; the case-insensitive search lets "Sales" find
// "sales.db".
QString SqliteProvider::databaseFile(const QString &database)
{
    return TextFile::findCaseInsensitive(dataFolder(), database.trimmed() + QLatin1String(FileSuffix));
}

// User and password are not used. The name comes from Database or else Initial Catalog, and an
// empty one raises 4060 before the current connection is touched.
void SqliteProvider::open(const ConnectionString &cs, const QString &, const QString &, ErrorList &errors)
{
    recorded(errors, [&] {
        const QString database = cs.valueOf({"Database", "Initial Catalog"}).trimmed();
        if (database.isEmpty())
            SqliteErrors::raise(
                SqliteErrors::make(Ado::E_FAIL, 4060, QStringLiteral("42000"),
                                   QStringLiteral("No se indicó la base de datos de la conexión.")));
        // The current file is closed first. If SqliteFileOpen::open then throws, m_db stays null
        // and the provider stays closed.
        close();
        openFile(database);
    });
}

// Otherwise seconds become milliseconds with a floor: 5 s gives the 10000 minimum, and 30 s gives
// 30000.
int SqliteProvider::busyMilliseconds() const
{
    // 0 means no limit, as on the server; an hour stands for it.
    return m_timeoutSeconds <= 0 ? 3600 * 1000 : qMax(MinimumBusyMilliseconds, m_timeoutSeconds * 1000);
}

// The functions, TEMP triggers, foreign-key setting and progress handler belong to the connection,
// not the file. They are therefore redone on every open, including a reopen from
// setDefaultDatabase. m_tranCount restarts at 0 because a new handle has no open transaction.
void SqliteProvider::openFile(const QString &database)
{
    m_db = SqliteFileOpen::open(database, databaseFile(database), busyMilliseconds());
    m_database = database;
    m_tranCount = 0;
    // WAL lets the sales stations write while we read; it stays set in the file. A read-only file
    // keeps its journal mode, which is harmless.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Foreign keys are off per connection unless switched on. As with the journal mode, the result
    // is not checked.
    sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    SqliteFunctions::registerAll(m_db);
    // The length triggers are TEMP, so each new connection builds its own from the tables now in
    // the file.
    SqliteProviderLengthRules::install(m_db);
    // m_progress outlives the handle, so a handler set earlier is installed on the reopened
    // connection too.
    m_progress.install(m_db);
}

void SqliteProvider::close()
{
    // Cursors are abandoned before the handle closes, so none is left with a statement of a closed
    // connection. Called again with m_db null, close only resets the count.
    SqliteCursor::abandonAll(m_liveCursors);
    if (m_db)
        sqlite3_close_v2(m_db); // rolls back an unfinished transaction
    m_db = nullptr;
    m_tranCount = 0;
}

void SqliteProvider::requireOpen() const
{
    // Raises ADO error 3709 (state 08003) when no file is open.
    if (!m_db)
        SqliteErrors::raise(SqliteErrors::make(
            3709, 0, QStringLiteral("08003"),
            QStringLiteral(
                "No se puede usar la conexión para realizar esta operación. Está cerrada o no es válida "
                "en este contexto.")));
}

void SqliteProvider::setCommandTimeout(int seconds)
{
    // The value is kept even while closed; openFile passes it through busyMilliseconds to
    // SqliteFileOpen::open, so it also applies on the next open.
    m_timeoutSeconds = seconds;
    if (m_db)
        applyBusyTimeout();
}

void SqliteProvider::applyBusyTimeout()
{
    sqlite3_busy_timeout(m_db, busyMilliseconds());
}

void SqliteProvider::setDefaultDatabase(const QString &name, ErrorList &errors)
{
    recorded(errors, [&] {
        requireOpen();
        const QString database = name.trimmed();
        // Naming the database already open, in any letter case, does nothing.
        if (database.compare(m_database, Qt::CaseInsensitive) == 0)
            return;
        // The file's existence is checked before close, so an unknown name raises 911 and leaves
        // the current database open.
        if (!QFileInfo(databaseFile(database)).isFile())
            SqliteErrors::raise(SqliteErrors::make(
                Ado::DB_E_ERRORSINCOMMAND, 911, QStringLiteral("08004"),
                QStringLiteral(
                    "La base de datos '%1' no existe. Asegúrese de que el nombre se escribió correctamente.")
                    .arg(database)));
        close();
        openFile(database);
    });
}

void SqliteProvider::beforeWrite()
{
    // Live cursors spill only while the engine is in autocommit; inside a transaction nothing is
    // done here.
    if (!m_liveCursors.isEmpty() && sqlite3_get_autocommit(m_db))
        SqliteCursor::spillAll(m_liveCursors);
}

std::unique_ptr<ResultCursor> SqliteProvider::execute(const QString &sql, qint64 &recordsAffected,
                                                      ErrorList &errors)
{
    // Only the open check goes through recorded. Failures of the batch's statements are collected
    // below instead.
    recorded(errors, [&] { requireOpen(); });
    const SqliteColumnTypes types(m_db);
    const QList<SqliteDialect::Statement> batch = SqliteDialect::translateBatch(sql, &types);
    std::unique_ptr<ResultCursor> result;
    QList<ProviderError> failures;
    for (int i = 0; i < batch.size(); ++i) {
        const SqliteDialect::Statement &s = batch.at(i);
        try {
            switch (s.kind) {
            case SqliteDialect::Statement::Begin:
                begin();
                break;
            case SqliteDialect::Statement::Commit:
                commit();
                break;
            case SqliteDialect::Statement::Rollback:
                rollback();
                break;
            case SqliteDialect::Statement::Sql:
                // Only the batch's last entry may stream. A first result from any earlier entry is
                // buffered, so no later statement runs while a cursor handed back is still
                // stepping.
                runText(s.sql, i == batch.size() - 1, result, recordsAffected);
                break;
            }
        } catch (const ProviderFailure &f) {
            // As on SQL Server, the rest of the batch still runs.
            failures.append(f.error());
        }
    }
    // Every failure is reported, but only the first becomes the thrown exception, so the caller
    // receives no cursor from a batch that had a failure.
    if (!failures.isEmpty()) {
        for (const ProviderError &e : failures)
            errors.add(e);
        throw ProviderFailure(failures.first());
    }
    return result;
}

// sqlite3_prepare_v2 compiles the first statement of the remaining text and reports in tail where
// the next begins. A prepare error throws at once, so later statements of the same text do not
// run, unlike separate batch entries in execute.
void SqliteProvider::runText(const QString &sql, bool streamLast, std::unique_ptr<ResultCursor> &result,
                             qint64 &affected)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    while (p < end) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, p, int(end - p), &st, &tail);
        if (rc != SQLITE_OK)
            SqliteErrors::raise(m_db, rc);
        p = tail ? tail : end;
        // A stretch holding only blanks or comments compiles to no statement and is skipped.
        if (!st)
            continue;
        // E.g. in "UPDATE t SET a=1; SELECT * FROM t;", only ";" is left after the SELECT, so it
        // may stream when this is the last batch entry.
        const bool moreFollow = !onlyBlanksLeft(p, end);
        runStatement(st, streamLast && !moreFollow, moreFollow, result, affected);
    }
}

// Takes ownership of st: a cursor takes it when the statement returns columns, otherwise the guard
// finalizes it. Only the first result is kept: streamed when stream is set, otherwise read
// completely into a RowBufferCursor.
void SqliteProvider::runStatement(sqlite3_stmt *st, bool stream, bool, std::unique_ptr<ResultCursor> &result,
                                  qint64 &affected)
{
    // beforeWrite runs before the first step of any statement the engine marks as able to write.
    if (!sqlite3_stmt_readonly(st))
        beforeWrite();
    // Read while the statement is alive, before it goes to a cursor or the guard, because
    // sqlite3_sql needs a live statement.
    const QByteArray word = firstWord(st);
    if (sqlite3_column_count(st) > 0) {
        auto cursor = std::make_unique<SqliteCursor>(m_db, st, &m_liveCursors, &m_progress);
        cursor->start();
        if (!result && stream)
            result = std::move(cursor);
        else if (!result)
            result = RowBufferCursor::readAll(*cursor);
        // Rows of later results are not wanted: only the first result reaches the caller.
        return;
    }
    StatementGuard guard{st};
    int rc;
    // Each step goes through m_progress so the caller's progress handler can stop it; any rows are
    // discarded.
    while ((rc = SqliteProgress::step(&m_progress, st)) == SQLITE_ROW) {
    }
    // Checked before rc, so a stopped step surfaces as StatementStopped, or as what the handler
    // threw, rather than as the engine's interrupt code.
    SqliteProgress::raiseIfStopped(&m_progress);
    if (rc != SQLITE_DONE)
        SqliteErrors::raise(m_db, rc);
    // Row counts add up over the statements of the batch. A schema change rebuilds the length
    // triggers so that new or altered tables are checked too.
    if (changesRows(word))
        affected += sqlite3_changes64(m_db);
    else if (changesSchema(word))
        SqliteProviderLengthRules::install(m_db);
}

// Runs one statement with parameters bound from position 1 upward. Only the first statement of the
// text is compiled, since the tail is not used. It is stepped with sqlite3_step directly, so the
// progress handler never stops it. It returns the changed-row count for row-changing statements;
// newIdentity receives the last inserted rowid when an INSERT changed a row, and a null QVariant
// otherwise.
qint64 SqliteProvider::executeWithParameters(const QString &sql, const QVariantList &parameters,
                                             ErrorList &errors, QVariant *newIdentity)
{
    return recorded(errors, [&]() -> qint64 {
        requireOpen();
        StatementGuard guard;
        const SqliteColumnTypes types(m_db);
        const QByteArray utf8 = SqliteDialect::translate(sql, &types).toUtf8();
        int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &guard.st, nullptr);
        if (rc != SQLITE_OK)
            SqliteErrors::raise(m_db, rc);
        // A text holding only blanks or comments prepares to no statement and changes nothing.
        if (!guard.st)
            return 0;
        for (int i = 0; i < parameters.size(); ++i)
            bind(guard.st, i + 1, parameters.at(i));
        if (!sqlite3_stmt_readonly(guard.st))
            beforeWrite();
        while ((rc = sqlite3_step(guard.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            SqliteErrors::raise(m_db, rc);
        const QByteArray word = firstWord(guard.st);
        const qint64 changed = changesRows(word) ? sqlite3_changes64(m_db) : 0;
        if (newIdentity)
            *newIdentity = word == "INSERT" && changed > 0
                               ? QVariant(qlonglong(sqlite3_last_insert_rowid(m_db)))
                               : QVariant();
        return changed;
    });
}

QStringList SqliteProvider::primaryKey(const QString &table, ErrorList &errors)
{
    // Key columns come ordered by their place in the primary key (pk 1, 2, …). A table without a
    // declared key, or an unknown table, gives an empty list.
    return recorded(errors, [&] {
        requireOpen();
        QStringList key;
        StatementGuard guard;
        const int rc = sqlite3_prepare_v2(
            m_db, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", -1, &guard.st, nullptr);
        if (rc != SQLITE_OK)
            SqliteErrors::raise(m_db, rc);
        bind(guard.st, 1, table);
        while (sqlite3_step(guard.st) == SQLITE_ROW)
            key << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(guard.st, 0)));
        return key;
    });
}

void SqliteProvider::exec(const char *sql)
{
    // Transaction commands run through sqlite3_exec, and a failure becomes a ProviderFailure
    // through SqliteErrors::raise.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        SqliteErrors::raise(m_db, rc);
}

// Transactions nest as on SQL Server: only the outermost BEGIN and COMMIT reach the engine, and
// ROLLBACK undoes everything. BEGIN IMMEDIATE takes the write lock at once (waiting for it), so a
// transaction never fails half-way for a lock another process took after it read.
void SqliteProvider::begin()
{
    requireOpen();
    // In autocommit no transaction is open whatever the count says, for example after the engine
    // ended one by itself. The count therefore restarts; commit and rollback do the same.
    if (sqlite3_get_autocommit(m_db))
        m_tranCount = 0;
    if (m_tranCount == 0) {
        // beforeWrite must run before BEGIN, because once the transaction is open it no longer
        // spills cursors.
        beforeWrite();
        exec("BEGIN IMMEDIATE");
    }
    ++m_tranCount;
}

void SqliteProvider::commit()
{
    requireOpen();
    if (sqlite3_get_autocommit(m_db))
        m_tranCount = 0;
    // COMMIT with no transaction open fails with the engine's own wording.
    if (m_tranCount == 0)
        SqliteErrors::raise(SqliteErrors::fromMessage(SQLITE_ERROR, QStringLiteral("cannot commit")));
    // Inner commits only count down: after BEGIN, BEGIN, COMMIT the count goes from 2 to 1 and
    // nothing reaches the engine. The second COMMIT sends it.
    if (--m_tranCount > 0)
        return;
    try {
        exec("COMMIT");
    } catch (...) {
        // When COMMIT fails but the engine keeps the transaction open, as on a busy lock, the
        // count becomes 1 so a later COMMIT or ROLLBACK still reaches the engine.
        m_tranCount = sqlite3_get_autocommit(m_db) ? 0 : 1;
        throw;
    }
}

void SqliteProvider::rollback()
{
    requireOpen();
    if (sqlite3_get_autocommit(m_db))
        m_tranCount = 0;
    if (m_tranCount == 0)
        SqliteErrors::raise(SqliteErrors::fromMessage(SQLITE_ERROR, QStringLiteral("cannot rollback")));
    // One ROLLBACK ends every nesting level. The count is cleared before exec, so it is 0 even
    // when exec throws.
    m_tranCount = 0;
    exec("ROLLBACK");
}

void SqliteProvider::beginTransaction(ErrorList &errors)
{
    // These public wrappers record failures in the caller's list. execute calls the private
    // methods directly and gathers their errors itself.
    recorded(errors, [&] { begin(); });
}

void SqliteProvider::commitTransaction(ErrorList &errors)
{
    recorded(errors, [&] { commit(); });
}

void SqliteProvider::rollbackTransaction(ErrorList &errors)
{
    recorded(errors, [&] { rollback(); });
}
