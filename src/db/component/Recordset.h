#pragma once

#include "AdoTypes.h"
#include "FieldRef.h"

#include <QList>
#include <QVector>
#include <memory>
#include <span>

class Connection;
class ResultCursor;

// A result set of the data-access component.
// Forward-only read-only sets stream rows from the engine as they are read; the other cursor
// types keep the rows they have read so they can move back and write rows.
// Failing operations throw Failure (3704 closed, 3021 no current row, 3265 no such field,
// 3219 not allowed now, 3251 not supported by a read-only set).
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;

    // Opens on a statement text; throws 3705 when already open.
    void open(const QString &source, Connection &connection, int cursorType = Ado::adOpenForwardOnly,
              int lockType = Ado::adLockReadOnly, int options = -1);
    // Opens on an engine result that Connection::execute or a schema rowset produced.
    void attach(std::unique_ptr<ResultCursor> cursor, Connection *connection, const QString &source,
                int cursorType = Ado::adOpenForwardOnly, int lockType = Ado::adLockReadOnly);

    int state() const;
    bool isOpen() const { return state() == Ado::adStateOpen; }
    void close(); // throws 3704 when closed; 3219 when an edit is in progress
    QString source() const { return m_source; }
    // The connection the set reads from (nullptr when closed or made without one).
    Connection *activeConnection() const;
    int cursorType() const { return m_cursorType; }
    int lockType() const { return m_lockType; }
    void setCursorType(int type) { m_cursorType = type; }
    void setLockType(int type) { m_lockType = type; }

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Rows of the set: -1 for a forward-only set that has not been read to its end.
    qint64 recordCount() const;

    int fieldCount() const;
    const FieldInfo &fieldInfo(int index) const;
    // Index of a field by name, letter case ignored; -1 when missing.
    int fieldIndex(const QString &name) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const; // throws 3265 when the field is missing
    // The value as the engine holds it, without a QVariant or a copy (FieldRef.h), for readers of
    // many rows; valid until the set moves. Same failures as value(). During an edit: the edited value.
    FieldRef valueRef(int index) const;
    // The references of the first out.size() fields of the current row in one call (a reader of
    // many rows pays the per-call checks once a row). Fields past the last come as Null.
    void valueRefs(std::span<FieldRef> out) const;

    // Row writes (keyset, dynamic or static sets with a lock type other than read-only).
    void addNew();
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    // Writes the new or changed row: an INSERT into the statement's single table, or an UPDATE
    // of the current row found by its primary key (by its original values when there is none).
    void update();
    void cancelUpdate();
    int editMode() const;

private:
    bool onStreamedRow(int index) const;
    // The current value of a field when it is in memory (an edit, a kept row); nullptr when the
    // streamed cursor holds it. Throws as value() does.
    const QVariant *heldValue(int index) const;

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_source;
    int m_cursorType = Ado::adOpenForwardOnly;
    int m_lockType = Ado::adLockReadOnly;
};
