#pragma once

#include "Provider.h"
#include "SqliteCursorTypes.h"

#include <QVector>
#include <deque>

struct sqlite3;
struct sqlite3_stmt;

// The rows of one SQLite statement, stepped as the caller reads them (nothing is copied).
// While the statement is unfinished it holds a read snapshot of the file; before the connection
// writes outside a transaction the provider spills such cursors (reads their remaining rows into
// memory and finishes the statement), since a stale snapshot cannot take the write lock.
class SqliteProgress;

class SqliteCursor : public ResultCursor
{
public:
    // Takes ownership of `statement`. `live` is the provider's list of unfinished cursors;
    // `progress` its progress handler, which may stop the first step and the fetches.
    SqliteCursor(sqlite3 *db, sqlite3_stmt *statement, QList<SqliteCursor *> *live,
                 SqliteProgress *progress = nullptr);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    // Steps to the first row and describes the columns; throws ProviderFailure, or
    // StatementStopped when the progress handler stopped it.
    void start();

    const QList<FieldInfo> &fields() const override { return m_fields; }
    bool fetch() override;
    QVariant value(int column) const override;
    FieldRef valueRef(int column) const override;
    void valueRefs(std::span<FieldRef> out) const override;
    QString baseTable() const override { return m_baseTable; }

    // Reads the remaining rows into memory and finishes the statement.
    void spill();
    // Spills every cursor of a provider's list and empties it.
    static void spillAll(QList<SqliteCursor *> &live);
    // Ends every cursor of the list without reading on (the connection is closing): they show no
    // further rows.
    static void abandonAll(QList<SqliteCursor *> &live);

private:
    void describe();
    void finish();
    QVector<QVariant> currentRow() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QList<SqliteCursor *> *m_live = nullptr;
    SqliteProgress *m_progress = nullptr;
    QList<FieldInfo> m_fields;
    QVector<SqliteCursorTypes::ValueKind> m_kinds;
    // Storage the streamed values of each column reuse (see ColumnCache).
    mutable QVector<SqliteCursorTypes::ColumnCache> m_caches;
    QString m_baseTable;
    enum class State { BeforeFirst, FirstPending, OnRow, Done } m_state = State::BeforeFirst;
    bool m_spilled = false;
    QVector<QVariant> m_current;
    std::deque<QVector<QVariant>> m_rest;
};
