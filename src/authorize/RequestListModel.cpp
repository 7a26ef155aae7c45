/*
 * A table model that stores rows in read order in `m_rows` and keeps the display order as indices
 * in `m_order`. Sorting, selection remapping and batch loading only move these indices, never the
 * rows. Rows appended with `addRow` stay invisible until `showAddedRows` extends `m_order` for
 * them. After that, `sortRows` orders them. Marks drive the look of a row: an `estado` makes it
 * grey and italic with a tooltip, and membership in `m_newIds` makes it bold.
 */
#include "RequestListModel.h"

#include "SortKeys.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A date's sort key: its day and time as four UTF-16 units that compare like the moment; an
// empty key (no date) sorts first.
void appendDateKey(SortKeys &keys, const ListDate &d)
{
    if (!d.isValid()) {
        keys.appendKey({});
        return;
    }
    // Adding 2^32 makes the Julian day non-negative. The shift by 27 leaves room for the
    // milliseconds of a day (at most 86,400,000, below 2^27). Splitting the 64-bit value high to
    // low into four units makes a unit-by-unit comparison match numeric order.
    const quint64 v =
        (quint64(d.day().toJulianDay() + (qint64(1) << 32)) << 27) | quint64(d.time().msecsSinceStartOfDay());
    const char16_t key[4] = {char16_t(v >> 48), char16_t(v >> 32), char16_t(v >> 16), char16_t(v)};
    keys.appendKey({key, 4});
}

} // namespace

RequestListModel::RequestListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString RequestListModel::header(int column)
{
    static const char *headers[] = {"Aut.",    "Fecha Hora", "Motivo", "Comprobante",
                                    "Usuario", "Fecha AUT",  "Cuenta"};
    // Out-of-range columns give an empty string rather than reading past the arrays.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(headers[column]) : QString();
}

QString RequestListModel::widthTemplate(int column)
{
    static const int widths[] = {4, 15, 13, 21, 35, 15, 39};
    return column >= 0 && column < ColumnCount ? QString(widths[column], QLatin1Char('X')) : QString();
}

int RequestListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int RequestListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequestListModel::data(const QModelIndex &index, int role) const
{
    // Besides invalid indices, rows added but not yet shown are refused, since they have no list
    // row.
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const RequestRow &r = row(index.row());
    if (role == Qt::UserRole)
        return r.id;
    // The `estado` styling is checked before the bold "new" font, so a marked row is italic even
    // when its ID is still among the new ones.
    if (!r.estado.isEmpty()) {
        if (role == Qt::ToolTipRole)
            return r.estado;
        if (role == Qt::ForegroundRole)
            return QColor(Qt::gray);
        if (role == Qt::FontRole) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
    }
    if (role == Qt::FontRole && m_newIds.contains(r.id)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // Every other role (alignment, background and so on) returns empty. The tooltip of an unmarked
    // row is its cell text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() < 0 || index.column() >= ColumnCount)
        return {};
    return columnText(r, index.column());
}

QString RequestListModel::columnText(const RequestRow &r, int column)
{
    if (column == FechaHora)
        return r.fechaHora.text();
    if (column == FechaAut)
        return r.fechaAut.text();
    return textOf(r, column);
}

const QString &RequestListModel::textOf(const RequestRow &r, int column)
{
    switch (column) {
    case Motivo:
        return r.motivo;
    case Comprobante:
        return r.comprobante;
    case Usuario:
        return r.usuario;
    case Cuenta:
        return r.cuenta;
    default:
        // Any column not handled above, Aut included, falls to the "Aut." text. The date columns
        // never reach here through `columnText`.
        return r.aut;
    }
}

QVariant RequestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header(section);
    return {};
}

void RequestListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // `sortedOrder` reads the current `m_order`, so it must run before `m_order` is replaced.
    QVector<int> sorted = sortedOrder();
    // The selected request stays selected wherever it moves.
    const QModelIndexList old = persistentIndexList();
    if (!old.isEmpty()) {
        QVector<int> listRowOf(m_rows.size());
        // `listRowOf` maps a stored row to its new list row. Example: if `sorted` is {2, 0, 1},
        // then stored row 2 goes to list row 0. An old persistent index at list row r then moves
        // to `listRowOf[m_order[r]]`.
        for (int i = 0; i < sorted.size(); ++i)
            listRowOf[sorted.at(i)] = i;
        QModelIndexList moved;
        moved.reserve(old.size());
        for (const QModelIndex &i : old)
            moved.append(index(listRowOf.at(m_order.at(i.row())), i.column()));
        changePersistentIndexList(old, moved);
    }
    m_order = std::move(sorted);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RequestListModel::setRows(QVector<RequestRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_order.resize(m_rows.size());
    // The rows start in read order, and the sort then runs over that order. Equal keys therefore
    // keep the order in which they were read.
    std::iota(m_order.begin(), m_order.end(), 0);
    m_order = sortedOrder();
    endResetModel();
}

void RequestListModel::markAnswered(int r, const QString &aut, const QString &estado)
{
    if (r < 0 || r >= m_order.size())
        return;
    // `r` is a list row, translated through `m_order` to the stored row. Answering a row also
    // drops its bold mark.
    RequestRow &row = m_rows[m_order.at(r)];
    row.aut = aut;
    row.estado = estado;
    m_newIds.remove(row.id);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
}

void RequestListModel::setNewIds(QSet<qint32> ids)
{
    // Only the rows whose mark changes are announced: a change over the whole list makes the view
    // look at every row, which over a long list costs as much as reading it.
    QSet<qint32> changed = m_newIds;
    // The changed set is the symmetric difference. Example: old {1, 2} and new {2, 3} give {1, 3},
    // so only those two rows are repainted.
    changed.unite(ids);
    changed.subtract(QSet<qint32>(m_newIds).intersect(ids));
    m_newIds = std::move(ids);
    if (changed.isEmpty() || m_rows.isEmpty())
        return;
    // The loop covers only shown rows; a row not yet shown picks up its mark when it appears.
    for (int i = 0; i < int(m_order.size()); ++i)
        if (changed.contains(row(i).id))
            emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

void RequestListModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    endResetModel();
}

void RequestListModel::showAddedRows()
{
    // Precondition: `m_order` holds exactly the shown rows, and stored rows at `first` and above
    // are the unshown ones. They are appended to the list in read order, after whatever order the
    // shown rows have.
    const int first = int(m_order.size());
    const int end = int(m_rows.size());
    if (first >= end)
        return;
    beginInsertRows({}, first, end - 1);
    m_order.resize(end);
    std::iota(m_order.begin() + first, m_order.end(), first);
    endInsertRows();
}

void RequestListModel::appendRows(QVector<RequestRow> &&rows)
{
    // Reserving once keeps the loop of moves from reallocating the storage repeatedly.
    m_rows.reserve(m_rows.size() + rows.size());
    for (RequestRow &r : rows)
        addRow(std::move(r));
    showAddedRows();
}

QVector<RequestRow> RequestListModel::rows() const
{
    QVector<RequestRow> out;
    out.reserve(m_order.size());
    for (int r : m_order)
        out.append(m_rows.at(r));
    return out;
}

int RequestListModel::rowOfId(qint32 id) const
{
    // This is a linear search over the list order and returns -1 when the ID is not shown.
    for (int i = 0; i < m_order.size(); ++i)
        if (row(i).id == id)
            return i;
    return -1;
}

QVector<int> RequestListModel::sortedOrder() const
{
    // Keys in the current list order: rows equal in the new column keep the order they had, so
    // a click on one header after another sorts by both.
    const int n = int(m_order.size());
    SortKeys keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The date column sorts by `fechaHoraKey`, the full moment, rather than by the `fechaHora`
        // that is displayed.
        const RequestRow &r = row(i);
        if (m_sortColumn == FechaHora)
            appendDateKey(keys, r.fechaHoraKey);
        else if (m_sortColumn == FechaAut)
            appendDateKey(keys, r.fechaAut);
        else
            keys.appendShared(textOf(r, m_sortColumn));
    }
    const std::vector<int> positions = keys.sortedRows(m_sortOrder);
    QVector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = m_order.at(positions[size_t(i)]);
    return sorted;
}
