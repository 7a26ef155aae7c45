/*
 * Streams the rows of one prepared statement to the result layer, stepping the engine as the
 * reader fetches. start() takes the first step, builds the column descriptions and, while rows
 * remain, enters the cursor in the provider's live list. fetch() hands out the already stepped
 * first row, then steps once for each further row. spill() copies the remaining rows into QVariant
 * rows and finishes the statement; from then on fetch(), value() and valueRef() read m_current and
 * m_rest instead of the statement. finish() finalizes the statement and leaves the live list, and
 * the destructor, spill() and the error paths all go through it.
 */
#include "SqliteCursor.h"

#include "SqliteErrors.h"
#include "SqliteProgress.h"
#include "VectorState.h"

#include <sqlite3.h>

SqliteCursor::SqliteCursor(sqlite3 *db, sqlite3_stmt *statement, QList<SqliteCursor *> *live,
                           SqliteProgress *progress)
    : m_db(db), m_statement(statement), m_live(live), m_progress(progress)
{
}

SqliteCursor::~SqliteCursor()
{
    // Also unlinks the cursor from the provider's list, so that list keeps no pointer to a
    // destroyed cursor.
    finish();
}

void SqliteCursor::finish()
{
    // Each part is guarded and clears its pointer afterwards. finish() may therefore run again,
    // for example from the destructor after spill() or abandonAll().
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    if (m_live) {
        m_live->removeOne(this);
        m_live = nullptr;
    }
}

void SqliteCursor::start()
{
    // The step's result code is kept while a stop by the progress handler is checked first. A
    // stopped statement is finished and whatever raiseIfStopped threw is rethrown, before the
    // result code is looked at.
    const int rc = SqliteProgress::step(m_progress, m_statement);
    try {
        SqliteProgress::raiseIfStopped(m_progress);
    } catch (...) {
        finish();
        throw;
    }
    // A first row is left pending rather than consumed, so the first fetch() returns it without
    // stepping.
    if (rc == SQLITE_ROW) {
        m_state = State::FirstPending;
    } else if (rc == SQLITE_DONE) {
        m_state = State::Done;
    } else {
        // The error is read from the connection before finish() runs, while it still describes
        // this step.
        const ProviderError e = SqliteErrors::fromDatabase(m_db, rc);
        finish();
        SqliteErrors::raise(e);
    }
    // Columns are described after the first step. This lets an expression column with no declared
    // type take its type from the first row's storage class.
    describe();
    // A statement with no rows is reset at once and stays off the live list, since there is
    // nothing to spill. Otherwise it joins the list and keeps its snapshot until it is read to the
    // end or spilled.
    if (m_state == State::Done)
        sqlite3_reset(m_statement); // releases the read snapshot at once
    else if (m_live)
        m_live->append(this);
}

// Fills m_fields and m_kinds with one entry per result column. When every column that has an
// origin comes from the same table, it records that table and marks its key and auto-numbered
// columns. Example: SELECT id, name FROM T gives base table T, while a join of T and U gives none
// and marks no key columns.
void SqliteCursor::describe()
{
    using namespace SqliteCursorTypes;
    const int n = sqlite3_column_count(m_statement);
    m_fields.reserve(n);
    m_kinds.reserve(n);
    QString table;
    bool singleTable = true;
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(m_statement, i));
        // The declared type wins. An expression column (adEmpty) falls back to the storage class
        // of the first row's value, or to 255-character wide text when there is no row.
        ColumnType t = fromDeclared(sqlite3_column_decltype(m_statement, i));
        if (t.type == Ado::adEmpty)
            t = fromStorageClass(m_state == State::FirstPending ? sqlite3_column_type(m_statement, i)
                                                                : SQLITE_NULL);
        f.type = t.type;
        f.definedSize = t.definedSize;
        if (const char *origin = sqlite3_column_origin_name(m_statement, i)) {
            f.baseColumn = QString::fromUtf8(origin);
            // Table names are compared without regard to case. A column with no origin, such as an
            // expression, plays no part in the single-table test.
            const QString columnTable = QString::fromUtf8(sqlite3_column_table_name(m_statement, i));
            if (table.isEmpty())
                table = columnTable;
            else if (table.compare(columnTable, Qt::CaseInsensitive) != 0)
                singleTable = false;
        }
        m_fields.append(f);
        m_kinds.append(t.kind);
    }
    m_caches.resize(n);
    // Columns from several tables, or from none, leave m_baseTable empty and the key flags at
    // their defaults.
    if (!singleTable || table.isEmpty())
        return;
    m_baseTable = table;
    const QByteArray tableName = table.toUtf8();
    int keyColumns = 0;
    for (FieldInfo &f : m_fields) {
        if (f.baseColumn.isEmpty())
            continue;
        const char *declared = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        // A column whose metadata cannot be read keeps its default flags.
        if (sqlite3_table_column_metadata(m_db, nullptr, tableName.constData(),
                                          f.baseColumn.toUtf8().constData(), &declared, nullptr, &notNull,
                                          &primaryKey, &autoIncrement) != SQLITE_OK)
            continue;
        f.keyColumn = primaryKey != 0;
        keyColumns += f.keyColumn;
        // An INTEGER PRIMARY KEY column is the row id: the engine numbers new rows in it.
        f.autoIncrement = autoIncrement || (primaryKey && declared && qstricmp(declared, "INTEGER") == 0);
    }
    // With a composite primary key no column is the row id, so none is marked auto-numbered, even
    // one declared INTEGER.
    if (keyColumns > 1)
        for (FieldInfo &f : m_fields)
            f.autoIncrement = false;
}

bool SqliteCursor::fetch()
{
    // After a spill, rows come from the deque: each fetch moves the front row into m_current. An
    // empty deque clears the current row and ends the cursor.
    if (m_spilled) {
        if (m_rest.empty()) {
            m_current.clear();
            m_state = State::Done;
            return false;
        }
        m_current = std::move(m_rest.front());
        m_rest.pop_front();
        return true;
    }
    switch (m_state) {
    case State::FirstPending:
        m_state = State::OnRow;
        return true;
    // A cursor that was never started (BeforeFirst) or has ended (Done) yields no row and does not
    // touch the statement.
    case State::Done:
    case State::BeforeFirst:
        return false;
    case State::OnRow:
        break;
    }
    const int rc = SqliteProgress::step(m_progress, m_statement);
    // A step copies the row with the C library, which may leave the vector registers' upper halves
    // in use; every number a reader then converts would pay for it (VectorState.h).
    VectorState::clearUpper();
    if (rc == SQLITE_ROW)
        return true;
    // At the end, or on an error, the statement is reset to release its snapshot and the cursor
    // leaves the live list before anything is thrown. A fetch that throws therefore leaves no live
    // entry behind.
    m_state = State::Done;
    sqlite3_reset(m_statement);
    if (m_live) {
        m_live->removeOne(this);
        m_live = nullptr;
    }
    // A stop by the progress handler is reported ahead of the step's own error code.
    SqliteProgress::raiseIfStopped(m_progress);
    if (rc != SQLITE_DONE)
        SqliteErrors::raise(m_db, rc);
    return false;
}

QVariant SqliteCursor::value(int column) const
{
    // A column out of range gives a null QVariant in both modes.
    if (m_spilled)
        return column >= 0 && column < m_current.size() ? m_current.at(column) : QVariant();
    if (m_state != State::OnRow || column < 0 || column >= m_kinds.size())
        return {};
    // Each column reuses its own cache, so a streamed read need not allocate for every value.
    return SqliteCursorTypes::value(m_statement, column, m_kinds.at(column), &m_caches[column]);
}

namespace {

// The stored form of a value: a date column gives its ISO text, as the raw C API would. Through
// the column's sqlite3_value, which spares the per-call checks of the sqlite3_column_* calls.
inline FieldRef storedRef(sqlite3_stmt *statement, int column, SqliteCursorTypes::ValueKind kind)
{
    sqlite3_value *v = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return FieldRef::null();
    case SQLITE_INTEGER:
        return FieldRef::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return FieldRef::real(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // Only DateTime columns have their text parsed. Date and Time columns hand back the raw
        // text.
        if (kind == SqliteCursorTypes::ValueKind::DateTime)
            return SqliteCursorTypes::dateTimeRef(p, sqlite3_value_bytes(v));
        return FieldRef::utf8(p, sqlite3_value_bytes(v));
    }
    default:
        return FieldRef::other();
    }
}

} // namespace

FieldRef SqliteCursor::valueRef(int column) const
{
    if (m_spilled)
        return column >= 0 && column < m_current.size() ? FieldRef::of(m_current.at(column))
                                                        : FieldRef::null();
    if (m_state != State::OnRow || column < 0 || column >= m_kinds.size())
        return FieldRef::null();
    return storedRef(m_statement, column, m_kinds.at(column));
}

void SqliteCursor::valueRefs(std::span<FieldRef> out) const
{
    // On a stepped row, the columns without valueRef's checks per call.
    const bool stepped = !m_spilled && m_state == State::OnRow;
    // Columns beyond m_kinds, and every column of a spilled cursor, go through valueRef. It gives
    // null refs for columns out of range.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = stepped && i < size_t(m_kinds.size()) ? storedRef(m_statement, int(i), m_kinds.at(int(i)))
                                                       : valueRef(int(i));
}

// Builds the values without caches, so each value owns its storage and outlives the next step;
// spill() depends on this.
QVector<QVariant> SqliteCursor::currentRow() const
{
    QVector<QVariant> row(m_kinds.size());
    for (int i = 0; i < m_kinds.size(); ++i)
        row[i] = SqliteCursorTypes::value(m_statement, i, m_kinds.at(i));
    return row;
}

// Order matters here. A row the reader is on moves to m_current first, and a pending first row
// goes to the front of m_rest so the next fetch returns it; every remaining row then follows. A
// cursor that was not on a row ends as BeforeFirst with m_spilled set, and fetch() sends it to the
// deque.
void SqliteCursor::spill()
{
    if (m_spilled || !m_statement)
        return;
    const bool onRow = m_state == State::OnRow;
    if (onRow)
        m_current = currentRow();
    if (m_state == State::FirstPending)
        m_rest.push_back(currentRow());
    // A cursor that is Done or BeforeFirst has no rows left to step.
    if (m_state == State::FirstPending || m_state == State::OnRow) {
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW)
            m_rest.push_back(currentRow());
        // A read that fails here ends the rows early; the write that asked for the spill goes on.
    }
    m_spilled = true;
    if (!onRow)
        m_state = State::BeforeFirst;
    finish();
}

void SqliteCursor::spillAll(QList<SqliteCursor *> &live)
{
    // The list is copied first, because each spill() removes its cursor from `live` through
    // finish().
    const QList<SqliteCursor *> cursors = live;
    for (SqliteCursor *c : cursors)
        c->spill();
    live.clear();
}

void SqliteCursor::abandonAll(QList<SqliteCursor *> &live)
{
    const QList<SqliteCursor *> cursors = live;
    // Each cursor is ended in place rather than spilled. With m_spilled set and an empty deque,
    // fetch() returns false and value() gives nulls.
    for (SqliteCursor *c : cursors) {
        c->finish();
        c->m_spilled = true;
        c->m_current.clear();
        c->m_rest.clear();
        c->m_state = State::Done;
        c->m_db = nullptr;
    }
    live.clear();
}
