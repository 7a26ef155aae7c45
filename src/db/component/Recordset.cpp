/*
 * Gives the component's result set its behaviour over an engine cursor held in a private Impl.
 * attach() decides the mode: a forward-only read-only set streams from the cursor and counts the
 * rows it has passed in `streamed`, while every other set keeps the rows it reads in `rows` and
 * moves by `pos`. Each move first writes a pending edit through update(). Value reads take a fast
 * path straight to the cursor for a streamed row with no edit, and otherwise go through
 * heldValue(), which checks the set, the index and the row.
 */
#include "Recordset.h"

#include "RecordsetImpl.h"

using namespace RecordsetFailures;

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

int Recordset::state() const
{
    // `d` is null only in a moved-from set, which then reads as closed.
    return d && d->open ? Ado::adStateOpen : Ado::adStateClosed;
}

void Recordset::open(const QString &source, Connection &connection, int cursorType, int lockType, int options)
{
    if (isOpen())
        fail(Failure::ObjectOpen, "No se permite realizar esta operación si el objeto está abierto.");
    // adCmdTable and adCmdTableDirect name a table rather than a statement.
    const bool tableName = options != Ado::adOptionUnspecified && ((options & 0x2) || (options & 0x200));
    const QString sql = tableName ? QStringLiteral("SELECT * FROM ") + source : source;
    attach(connection.executeCursor(sql), &connection, source, cursorType, lockType);
}

void Recordset::attach(std::unique_ptr<ResultCursor> cursor, Connection *connection, const QString &source,
                       int cursorType, int lockType)
{
    // A fresh Impl drops every trace of a previous result, so the set is closed until a cursor
    // arrives.
    d = std::make_unique<Impl>();
    m_source = source;
    m_cursorType = cursorType == Ado::adOpenUnspecified ? Ado::adOpenForwardOnly : cursorType;
    m_lockType = lockType == Ado::adLockUnspecified ? Ado::adLockReadOnly : lockType;
    if (!cursor)
        return; // the statement returned no rows: the set stays closed, as the platform's does
    d->open = true;
    d->connection = connection;
    d->fields = cursor->fields();
    d->baseTable = cursor->baseTable();
    d->cursor = std::move(cursor);
    // Only a forward-only read-only set can do without kept rows: it never moves back or writes.
    d->buffered = !(m_cursorType == Ado::adOpenForwardOnly && m_lockType == Ado::adLockReadOnly);
    if (d->buffered)
        d->ensure(0);
    else
        d->atEnd = !d->advanceStream();
}

void Recordset::close()
{
    if (!isOpen())
        failClosed();
    if (d->editMode != Ado::adEditNone)
        fail(Failure::NotAllowedInContext, "No se permite la operación en este contexto.");
    // A new empty Impl rather than none, so fieldCount() gives 0 and editMode() adEditNone after
    // closing.
    d = std::make_unique<Impl>();
}

Connection *Recordset::activeConnection() const
{
    return isOpen() ? d->connection : nullptr;
}

bool Recordset::bof() const
{
    if (!isOpen())
        failClosed();
    if (d->buffered)
        return d->pos < 0 || d->rows.isEmpty();
    // A streamed set is at BOF only when its result had no row at all.
    return d->atEnd && d->streamed == 0;
}

bool Recordset::eof() const
{
    if (!isOpen())
        failClosed();
    if (d->buffered)
        return d->pos >= d->rows.size();
    return d->atEnd;
}

void Recordset::moveFirst()
{
    if (!isOpen())
        failClosed();
    if (d->editMode != Ado::adEditNone)
        update();
    if (d->buffered) {
        d->pos = 0;
        d->ensure(0);
        return;
    }
    // Nothing has been passed yet, so the current row is already the first.
    if (d->streamed == 0)
        return; // still on the first row
    // Forward-only: start again by running the statement anew, as the platform does.
    if (m_source.isEmpty() || !d->connection)
        failNotSupported();
    Connection *connection = d->connection;
    // attach() rebuilds the Impl, so `streamed` and `atEnd` start over with the new cursor.
    attach(connection->executeCursor(m_source), connection, m_source, m_cursorType, m_lockType);
}

void Recordset::moveNext()
{
    if (!isOpen())
        failClosed();
    if (d->editMode != Ado::adEditNone)
        update();
    // Checked after update(), on the position the edit leaves.
    if (eof())
        failNoRow();
    if (d->buffered) {
        ++d->pos;
        d->ensure(d->pos);
        return;
    }
    ++d->streamed;
    d->atEnd = !d->advanceStream();
}

void Recordset::movePrevious()
{
    if (!isOpen())
        failClosed();
    if (!d->buffered || m_cursorType == Ado::adOpenForwardOnly)
        failNotSupported();
    if (d->editMode != Ado::adEditNone)
        update();
    if (bof())
        failNoRow();
    // At EOF `pos` may lie past the last row; the clamp makes the step land on the last one (3
    // rows, pos 3 gives 2).
    d->pos = qMin(d->pos, qint64(d->rows.size())) - 1;
}

void Recordset::moveLast()
{
    if (!isOpen())
        failClosed();
    if (!d->buffered)
        failNotSupported();
    if (d->editMode != Ado::adEditNone)
        update();
    d->readAll();
    // An empty set gets pos 0, equal to the row count, so eof() reports true.
    d->pos = d->rows.isEmpty() ? 0 : d->rows.size() - 1;
}

qint64 Recordset::recordCount() const
{
    if (!isOpen())
        failClosed();
    // A streamed set knows its count only once it has run to the end.
    if (!d->buffered)
        return d->atEnd ? d->streamed : -1;
    // Reads the rest of the result into memory to count it, although the method is const.
    d->readAll();
    return d->rows.size();
}

int Recordset::fieldCount() const
{
    return d ? int(d->fields.size()) : 0;
}

const FieldInfo &Recordset::fieldInfo(int index) const
{
    if (!isOpen())
        failClosed();
    if (index < 0 || index >= d->fields.size())
        fail(Failure::ItemNotFound,
             "No se encontró el elemento en la colección correspondiente al nombre o al "
             "ordinal solicitado.");
    return d->fields.at(index);
}

int Recordset::fieldIndex(const QString &name) const
{
    if (!d)
        return -1;
    // The name is trimmed and compared without case; the first matching field wins.
    const QString wanted = name.trimmed();
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::onStreamedRow(int index) const
{
    // The common case, checked first: a streamed set on a row, no edit.
    return d && d->open && !d->buffered && !d->atEnd && d->editMode == Ado::adEditNone && index >= 0 &&
           index < d->fields.size();
}

const QVariant *Recordset::heldValue(int index) const
{
    // Only for its checks: it throws 3704 when closed and 3265 when the index is out of range.
    fieldInfo(index);
    if (d->editMode != Ado::adEditNone)
        return &d->edit.at(index);
    if (!d->hasRow())
        failNoRow();
    // nullptr sends the caller to the cursor: a streamed row is never copied.
    return d->buffered ? &d->rows.at(d->pos).at(index) : nullptr;
}

QVariant Recordset::value(int index) const
{
    if (onStreamedRow(index))
        return d->cursor->value(index);
    const QVariant *held = heldValue(index);
    return held ? *held : d->cursor->value(index);
}

FieldRef Recordset::valueRef(int index) const
{
    if (onStreamedRow(index))
        return d->cursor->valueRef(index);
    const QVariant *held = heldValue(index);
    return held ? FieldRef::of(*held) : d->cursor->valueRef(index);
}

void Recordset::valueRefs(std::span<FieldRef> out) const
{
    if (!isOpen())
        failClosed();
    if (out.empty())
        return;
    // Only field 0 is checked on the fast path, so the cursor fills the whole span itself.
    if (onStreamedRow(0)) {
        d->cursor->valueRefs(out);
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // Fields past the last come as Null instead of throwing as heldValue() would.
        if (int(i) >= fieldCount())
            out[i] = FieldRef::null();
        else if (const QVariant *held = heldValue(int(i)))
            out[i] = FieldRef::of(*held);
        else
            out[i] = d->cursor->valueRef(int(i));
    }
}

QVariant Recordset::value(const QString &name) const
{
    // Checked first, so a closed set throws 3704 rather than 3265 for a name that cannot be found.
    if (!isOpen())
        failClosed();
    const int index = fieldIndex(name);
    if (index < 0)
        fail(Failure::ItemNotFound,
             "No se encontró el elemento en la colección correspondiente al nombre o al "
             "ordinal solicitado.");
    return value(index);
}

int Recordset::editMode() const
{
    return d ? d->editMode : int(Ado::adEditNone);
}
