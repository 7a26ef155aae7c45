/*
 * Holds the lookup list's cells as spans into one text buffer, row after row with m_columns spans
 * each, plus a flag byte and colour per row. Rows are built cell by cell with addCell and endRow
 * and reach the views only when announceRows raises m_announced. A background worker makes each
 * column's search keys from every finished row; searchKeys takes them, and sort and findPrefix
 * search them. A sort rearranges only the list order (m_order, stored row per list row, and
 * m_position, its inverse), never the stored rows, so an empty m_order means the list shows rows
 * as read.
 */
#include "LookupListModel.h"

#include "SpanishOrder.h"

#include <QFont>
#include <algorithm>
#include <numeric>

LookupListModel::LookupListModel(QObject *parent) : QAbstractTableModel(parent) {}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    // Rows stored but not yet announced stay out of the views' sight.
    return parent.isValid() ? 0 : m_announced;
}

int LookupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    // Any index past the announced rows or the columns reads as an empty variant.
    if (!index.isValid() || index.row() >= m_announced || index.column() >= m_columns)
        return {};
    const RowState &s = state(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return at(index.row(), index.column()).toString();
    case Qt::CheckStateRole:
        // Only column 0 carries a check box, and only while the model is checkable.
        if (m_checkable && index.column() == 0)
            return (s.flags & Checked) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (s.flags & Bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The Coloured flag tells a set colour from none, since an unset colour is stored as 0.
        return (s.flags & Coloured) ? QVariant(QColor::fromRgba(s.color)) : QVariant();
    default:
        return {};
    }
}

bool LookupListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check state of column 0 can be edited; any value but Qt::Checked unchecks,
    // PartiallyChecked included.
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LookupListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void LookupListModel::sort(int column, Qt::SortOrder order)
{
    // The views' sort runs with no callback between batches of rows.
    sort(column, order, {});
}

void LookupListModel::sort(int column, Qt::SortOrder order, const std::function<void()> &between)
{
    // Announcing first makes every stored row part of the sort and known to the views, even when
    // the sort then returns for a bad column or fewer than two rows.
    announceRows();
    const int n = storedRows();
    if (column < 0 || column >= m_columns || n < 2)
        return;
    // The sort compares case-folded texts computed once per row. They are the search keys of the
    // column unless a cell has blanks around it, which count in the order but not in a search.
    const SortKeys &searchable = searchKeys(column, between);
    // With blanks around some cell the sort uses the untrimmed texts, whose order differs from the
    // keys', so m_sortedBy becomes -1 and findPrefix does not search by halves.
    const bool padded = searchable.padded;
    std::vector<int> rows;
    if (padded) {
        SortKeys untrimmed;
        untrimmed.reserve(n);
        for (int r = 0; r < n; ++r) {
            untrimmed.append(at(r, column));
            // The callback runs once per BetweenRows rows so the caller can handle events during
            // long loops.
            if (between && r % BetweenRows == BetweenRows - 1)
                between();
        }
        rows = untrimmed.sortedRows(order, between);
    } else {
        // The keys stay as the rows were read; the sort takes them in list order.
        rows = searchable.sortedRows(order, between, m_order);
    }

    // The rows stay where they are, and so do the search keys; only the list order changes. It is
    // made before the views hear of it, since the events may run meanwhile and must not run
    // between the two layout signals.
    std::vector<int> sorted(size_t(n), 0);
    std::vector<int> position(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        // rows[i] is the old list row that moves to list row i; stored() turns it into its stored
        // row, and position records the reverse.
        const int row = stored(rows[size_t(i)]);
        sorted[size_t(i)] = row;
        position[size_t(row)] = i;
        if (between && i % BetweenRows == BetweenRows - 1)
            between();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortedBy = padded ? -1 : column;
    m_sortedOrder = order;

    // Persistent indexes, such as the selection and the current row, move from each old list row
    // to its new one.
    const QModelIndexList old = persistentIndexList();
    if (!old.isEmpty()) {
        QVector<int> newPos(n);
        for (int i = 0; i < n; ++i)
            newPos[rows[size_t(i)]] = i;
        QModelIndexList moved;
        moved.reserve(old.size());
        // A row outside newPos maps to list row 0.
        for (const QModelIndex &i : old)
            moved.append(index(newPos.value(i.row()), i.column()));
        changePersistentIndexList(old, moved);
    }
    m_order = std::move(sorted);
    m_position = std::move(position);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LookupListModel::reset(const QStringList &headers)
{
    beginResetModel();
    m_headers = headers;
    m_columns = int(headers.size());
    // Keys are dropped and the worker reset before the texts it reads are cleared.
    forgetKeys();
    m_text.clear();
    m_spans.clear();
    m_state.clear();
    m_order.clear();
    m_position.clear();
    m_announced = 0;
    m_cellsInRow = 0;
    endResetModel();
}

void LookupListModel::setHeaders(const QStringList &headers)
{
    // New headers always reset the model, so every row goes too.
    reset(headers);
}

void LookupListModel::appendRows(const QVector<Row> &rows)
{
    for (const Row &r : rows) {
        addRow(std::span<const QString>(r.cells.data(), size_t(r.cells.size())), r.checked, r.bold, r.color);
    }
    // One insert signal covers the whole batch.
    announceRows();
}

void LookupListModel::appendText(QStringView text)
{
    // The span added here is no cell of a row; setCell moves it into place.
    m_spans.append({m_text.add(text.utf16(), text.size()), text.size()});
}

void LookupListModel::addRow(std::span<const QString> cells, bool checked, bool bold, const QColor &color)
{
    // Cells past the column count are ignored; a short row is filled with empty cells by endRow.
    for (int c = 0; c < m_columns && c < int(cells.size()); ++c)
        addCell(QStringView(cells[size_t(c)]));
    endRow(checked, bold, color);
}

void LookupListModel::addCell(qsizetype used, bool trim, qsizetype width)
{
    // Trimming and truncating shorten only the view; the buffer keeps every committed character.
    // With width 3, "  abcd " becomes "abcd" and then "abc"; a negative width leaves an empty
    // cell.
    const char16_t *text = m_text.commit(used);
    QStringView cell(text, used);
    if (trim)
        cell = cell.trimmed();
    if (cell.size() > width)
        cell.truncate(qMax<qsizetype>(width, 0));
    // A cell beyond the row's columns is dropped, though its text stays committed.
    if (m_cellsInRow < m_columns) {
        m_spans.append({cell.utf16(), cell.size()});
        ++m_cellsInRow;
    }
}

void LookupListModel::addCell(QStringView text)
{
    // The text is copied into the room cellRoom gives, then committed as a cell of that length.
    std::copy_n(text.utf16(), text.size(), cellRoom(text.size()));
    addCell(text.size());
}

void LookupListModel::endRow(bool checked, bool bold, const QColor &color)
{
    // Missing cells become empty null spans, so every stored row holds exactly m_columns spans,
    // which the stored row * m_columns + column arithmetic relies on.
    for (; m_cellsInRow < m_columns; ++m_cellsInRow)
        m_spans.append({nullptr, 0});
    m_cellsInRow = 0;
    RowState s;
    s.flags = quint8((checked ? Checked : 0) | (bold ? Bold : 0) | (color.isValid() ? Coloured : 0));
    s.color = color.isValid() ? color.rgba() : 0;
    // While m_order is empty the list follows stored order and needs no entry.
    if (!m_order.empty()) {
        // A row read after a sort goes at the end of the list.
        m_position.push_back(int(m_order.size()));
        m_order.push_back(int(m_state.size()));
    }
    m_state.append(s);
    // Any new row ends the sorted state findPrefix searches by halves.
    m_sortedBy = -1;
    if (m_columns > 0)
        m_background.addRow(m_spans.constData() + (m_spans.size() - m_columns));
}

void LookupListModel::announceRows()
{
    const int n = storedRows();
    // Calling again with no new rows emits nothing.
    if (n == m_announced)
        return;
    beginInsertRows({}, m_announced, n - 1);
    m_announced = n;
    endInsertRows();
}

void LookupListModel::clearRows()
{
    // With no rows and no half-built row there is nothing to reset and no signal goes out.
    if (m_state.isEmpty() && m_cellsInRow == 0)
        return;
    beginResetModel();
    forgetKeys();
    m_text.clear();
    m_spans.clear();
    m_state.clear();
    m_order.clear();
    m_position.clear();
    m_announced = 0;
    m_cellsInRow = 0;
    endResetModel();
}

void LookupListModel::forgetKeys()
{
    // The worker stops here, before the texts it reads go.
    m_background.reset(m_columns);
    // One empty key set per column, so m_keys[column] is valid for every column.
    m_keys.clear();
    m_keys.resize(size_t(m_columns));
    m_sortedBy = -1;
}

void LookupListModel::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    emitChecksChanged();
}

// r is a list row; an unset colour stays invalid in the copy.
LookupListModel::Row LookupListModel::row(int r) const
{
    Row out;
    out.cells.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        out.cells.append(at(r, c).toString());
    const RowState &s = state(r);
    out.checked = s.flags & Checked;
    out.bold = s.flags & Bold;
    if (s.flags & Coloured)
        out.color = QColor::fromRgba(s.color);
    return out;
}

QString LookupListModel::cell(int r, int c) const
{
    // Out-of-range cells read as a null QString.
    return r >= 0 && r < storedRows() && c >= 0 && c < m_columns ? at(r, c).toString() : QString();
}

void LookupListModel::setCell(int r, int c, const QString &text)
{
    if (r < 0 || r >= storedRows() || c < 0 || c >= m_columns)
        return;
    // The new text goes at the end of the buffer; the old one stays unused there.
    const qsizetype slot = qsizetype(stored(r)) * m_columns + c;
    appendText(text);
    m_spans[slot] = m_spans.takeLast();
    // Keys the worker makes from the old text are taken and then made again.
    if (size_t(c) < m_keys.size())
        m_keys[size_t(c)].stale = true;
    if (c == m_sortedBy)
        m_sortedBy = -1;
    if (r < m_announced)
        emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
}

void LookupListModel::setChecked(int r, bool on)
{
    quint8 &flags = state(r).flags;
    if (bool(flags & Checked) == on)
        return;
    flags = quint8(on ? flags | Checked : flags & ~Checked);
    // Rows not yet announced change without a signal; the views read them once announced.
    if (r < m_announced)
        emit dataChanged(index(r, 0), index(r, 0), {Qt::CheckStateRole});
}

void LookupListModel::setAllChecked(bool on)
{
    // Every stored row changes, unannounced ones too, with one signal for the announced ones.
    for (RowState &s : m_state)
        s.flags = quint8(on ? s.flags | Checked : s.flags & ~Checked);
    emitChecksChanged();
}

void LookupListModel::invertChecks()
{
    for (RowState &s : m_state)
        s.flags ^= Checked;
    emitChecksChanged();
}

void LookupListModel::emitChecksChanged()
{
    if (m_announced > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_announced - 1, 0), {Qt::CheckStateRole});
}

// The result counts from 1 and is 0 when no header matches; " Codigo" matches a first header
// "CODIGO " and gives 1.
int LookupListModel::IndiceColumna(const QString &columna) const
{
    const QString wanted = columna.trimmed();
    for (int i = 0; i < m_headers.size(); ++i)
        if (m_headers.at(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void LookupListModel::takeKeys(const std::function<void()> &between) const
{
    if (m_background.pending() == 0)
        return;
    std::vector<SortKeys> taken = m_background.take(between);
    for (size_t c = 0; c < taken.size() && c < m_keys.size(); ++c) {
        SortKeys &keys = m_keys[c];
        SortKeys &more = taken[c];
        // An empty column that is not stale takes the worker's keys whole; otherwise they go after
        // the keys already there.
        if (keys.size() == 0 && !keys.stale) {
            keys = std::move(more);
            continue;
        }
        // Once any batch has padded cells the column stays padded.
        keys.padded = keys.padded || more.padded;
        keys.reserve(keys.size() + more.size());
        for (int r = 0; r < more.size(); ++r)
            keys.appendKey(more.key(r));
    }
}

const SortKeys &LookupListModel::searchKeys(int column, const std::function<void()> &between) const
{
    takeKeys(between);
    SortKeys &keys = m_keys[size_t(column)];
    // Keys are rebuilt in stored order from the trimmed texts; a cell whose trimming changes its
    // length marks the column padded.
    if (keys.stale) {
        // A cell changed: the column's keys are made again from its texts as they are now.
        keys = SortKeys();
        const int n = storedRows();
        keys.reserve(n);
        for (int stored = 0; stored < n; ++stored) {
            const Span &cell = m_spans.at(qsizetype(stored) * m_columns + column);
            const QStringView text(cell.text, cell.length);
            const QStringView trimmed = text.trimmed();
            keys.padded = keys.padded || trimmed.size() != text.size();
            keys.append(trimmed);
        }
    }
    keys.prepareSearch();
    return keys;
}

bool LookupListModel::prepareSearch(int column) const
{
    // With nothing to search the keys count as ready.
    if (column < 0 || column >= m_columns || m_announced == 0)
        return true;
    if (m_background.pending() > 0) {
        // Waits a little for the worker instead of spinning through the events.
        m_background.finish();
        if (!m_background.waitReady(std::chrono::milliseconds(5)))
            return false;
    }
    searchKeys(column);
    return true;
}

int LookupListModel::findPrefix(int column, const QString &text) const
{
    const std::u16string wanted = SpanishOrder::key(QStringView(text).trimmed());
    const int n = m_announced;
    if (n == 0)
        return -1;
    if (column < 0 || column >= m_columns)
        return wanted.empty() ? 0 : -1; // a missing cell reads as empty text
    const SortKeys &keys = searchKeys(column);
    if (column == m_sortedBy) {
        // Rows starting with the text stand together in a sorted list: find the first of them.
        int low = 0, high = n;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            const std::u16string_view k = keys.key(stored(mid));
            const bool before = m_sortedOrder == Qt::AscendingOrder
                                    ? k.compare(wanted) < 0
                                    : k.compare(wanted) > 0 && !SortKeys::startsWith(k, wanted);
            if (before)
                low = mid + 1;
            else
                high = mid;
        }
        // -1 when the row found does not start with the text.
        return low < n && SortKeys::startsWith(keys.key(stored(low)), wanted) ? low : -1;
    }
    // The keys lie as the rows were read: the match wanted is the one highest in the list.
    if (m_position.empty()) {
        // The list shows the rows as read: the first match is the one, if the views know of it.
        const int found = keys.findPrefix(wanted);
        // A match among rows not yet announced counts as none.
        return found < n ? found : -1;
    }
    const int found = keys.findPrefix(wanted, m_position, n);
    // The match is a stored row; m_position gives its list row.
    return found < 0 ? -1 : m_position.at(size_t(found));
}
