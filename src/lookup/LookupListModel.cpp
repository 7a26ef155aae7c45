#include "LookupListModel.h"

#include <QFont>
#include <algorithm>
#include <numeric>

LookupListModel::LookupListModel(QObject *parent) : QAbstractTableModel(parent) {}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < r.cells.size() ? r.cells.at(index.column()) : QString();
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (r.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return r.color.isValid() ? QVariant(r.color) : QVariant();
    default:
        return {};
    }
}

bool LookupListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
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
    if (column < 0 || column >= m_headers.size() || m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> perm(m_rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    // Case-folded keys once per row: comparing them is far cheaper than folding on every comparison.
    QVector<QString> keys;
    keys.reserve(m_rows.size());
    for (const Row &r : m_rows)
        keys.append(column < r.cells.size() ? r.cells.at(column).toCaseFolded() : QString());
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? keys.at(a) < keys.at(b) : keys.at(b) < keys.at(a);
    });
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    QVector<int> newPos(m_rows.size());
    for (int i = 0; i < perm.size(); ++i) {
        sorted.append(std::move(m_rows[perm[i]]));
        newPos[perm[i]] = i;
    }
    m_rows = std::move(sorted);
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex &i : old)
        moved.append(index(newPos.value(i.row()), i.column()));
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LookupListModel::reset(const QStringList &headers)
{
    beginResetModel();
    m_headers = headers;
    m_rows.clear();
    endResetModel();
}

void LookupListModel::setHeaders(const QStringList &headers)
{
    reset(headers);
}

void LookupListModel::appendRows(QVector<Row> rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void LookupListModel::clearRows()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void LookupListModel::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

QString LookupListModel::cell(int r, int c) const
{
    const auto &cells = m_rows.at(r).cells;
    return c >= 0 && c < cells.size() ? cells.at(c) : QString();
}

void LookupListModel::setCell(int r, int c, const QString &text)
{
    auto &cells = m_rows[r].cells;
    if (c < 0 || c >= m_headers.size())
        return;
    if (cells.size() <= c)
        cells.resize(c + 1);
    cells[c] = text;
    emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
}

void LookupListModel::setChecked(int r, bool on)
{
    if (m_rows.at(r).checked == on)
        return;
    m_rows[r].checked = on;
    emit dataChanged(index(r, 0), index(r, 0), {Qt::CheckStateRole});
}

void LookupListModel::setAllChecked(bool on)
{
    for (Row &r : m_rows)
        r.checked = on;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

void LookupListModel::invertChecks()
{
    for (Row &r : m_rows)
        r.checked = !r.checked;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

int LookupListModel::IndiceColumna(const QString &columna) const
{
    const QString wanted = columna.trimmed();
    for (int i = 0; i < m_headers.size(); ++i)
        if (m_headers.at(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

namespace {

// Prefix test without regard to case, with a quick path for plain ASCII characters.
bool startsWithNoCase(QStringView cell, QStringView wanted)
{
    if (cell.size() < wanted.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const char16_t a = cell[i].unicode();
        const char16_t b = wanted[i].unicode();
        if (a == b)
            continue;
        if (a < 128 && b < 128) {
            if ((a | 0x20) != (b | 0x20) || !QChar::isLetter(a))
                return false;
            continue;
        }
        if (QChar::toCaseFolded(a) != QChar::toCaseFolded(b))
            return false;
    }
    return true;
}

} // namespace

int LookupListModel::findPrefix(int column, const QString &text) const
{
    const QString wanted = text.trimmed();
    for (int r = 0; r < m_rows.size(); ++r) {
        const auto &cells = m_rows.at(r).cells;
        const QString cellText = column < cells.size() ? cells.at(column) : QString();
        // Cells of the first column are stored trimmed; others may carry blanks around them.
        if (startsWithNoCase(QStringView(cellText).trimmed(), wanted))
            return r;
    }
    return -1;
}
