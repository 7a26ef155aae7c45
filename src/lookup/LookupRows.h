#pragma once

#include "FieldRef.h"
#include "ProgressScope.h"
#include "Recordset.h"

#include <QList>
#include <QVariant>
#include <optional>
#include <span>

// The rows of a lookup statement, read forward once. Every store hands them out over a result set
// (the database's over the engine's cursor, the in-memory one over rows it holds), and every call
// here goes straight to it: the list's loader reads a row's values in one call into the engine,
// whichever store is behind, and pays nothing per row for the seam.
class LookupRows final
{
public:
    LookupRows() = default; // no rows: the statement did not open
    explicit LookupRows(Recordset &&set) : m_set(std::move(set)) {}

    // False when the statement did not open; such rows have no fields and are at their end.
    bool isOpen() const { return m_set.isOpen(); }
    int fieldCount() const { return m_set.fieldCount(); }
    // The field's name, type and defined size as the engine describes them.
    const FieldInfo &field(int index) const { return m_set.fieldInfo(index); }
    // The index of a field by name, letter case ignored; -1 when missing.
    int fieldIndex(const QString &name) const { return m_set.fieldIndex(name); }

    // True when the statement gave no row at all.
    bool isEmpty() const { return m_set.bof() && m_set.eof(); }
    bool atEnd() const { return m_set.eof(); }
    void next() { m_set.moveNext(); }
    // The current row's values as the engine holds them (FieldRef.h), valid until next().
    void valueRefs(std::span<FieldRef> out) const { m_set.valueRefs(out); }
    QVariant value(int index) const { return m_set.value(index); }
    // Throws 3265 when the field is missing.
    QVariant value(const QString &name) const { return m_set.value(name); }

    // `handler` answers, for as long as the returned scope lasts, while the engine works on a
    // fetch of these rows (a search that passes over many); a stop ends next() with
    // StatementStopped. Rows without a connection behind them never call it.
    std::optional<ProgressScope> whileReading(ProgressHandler handler) const
    {
        if (Connection *connection = m_set.activeConnection())
            return std::optional<ProgressScope>(std::in_place, *connection, std::move(handler));
        return std::nullopt;
    }

    // Lets the engine's statement go before the rows are destroyed.
    void close()
    {
        if (m_set.isOpen())
            m_set.close();
    }

private:
    Recordset m_set;
};
