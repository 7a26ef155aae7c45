/*
 * Serves rows held in memory through the ResultCursor interface. readAll drains another cursor
 * into a list, copying its fields and base table. fetch then steps m_next through that list, and
 * m_current marks the row that value reads.
 */
#include "RowBufferCursor.h"

RowBufferCursor::RowBufferCursor(QList<FieldInfo> fields, QList<QVector<QVariant>> rows, QString baseTable)
    : m_fields(std::move(fields)), m_rows(std::move(rows)), m_baseTable(std::move(baseTable))
{
}

std::unique_ptr<RowBufferCursor> RowBufferCursor::readAll(ResultCursor &source)
{
    const int n = int(source.fields().size());
    QList<QVector<QVariant>> rows;
    while (source.fetch()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = source.value(i);
        rows.append(std::move(row));
    }
    return std::make_unique<RowBufferCursor>(source.fields(), std::move(rows), source.baseTable());
}

bool RowBufferCursor::fetch()
{
    // Past the last row, m_current goes back to -1, so value gives a null QVariant and every later
    // fetch stays false.
    if (m_next >= m_rows.size()) {
        m_current = -1;
        return false;
    }
    m_current = m_next++;
    return true;
}

QVariant RowBufferCursor::value(int column) const
{
    if (m_current < 0)
        return {};
    const QVector<QVariant> &row = m_rows.at(m_current);
    return column >= 0 && column < row.size() ? row.at(column) : QVariant();
}
