#include "RequestListModel.h"

#include "DatePatterns.h"
#include "SortKeys.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace {

// A date's sort key: its day and time as four UTF-16 units that compare like the moment; an
// empty key (no date) sorts first.
void appendDateKey(SortKeys &keys, const QDateTime &dt)
{
    if (!dt.isValid()) {
        keys.appendKey({});
        return;
    }
    const quint64 v = (quint64(dt.date().toJulianDay() + (qint64(1) << 32)) << 27) | quint64(dt.time().msecsSinceStartOfDay());
    const char16_t key[4] = {char16_t(v >> 48), char16_t(v >> 32), char16_t(v >> 16), char16_t(v)};
    keys.appendKey({key, 4});
}

} // namespace

RequestListModel::RequestListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString RequestListModel::header(int column)
{
    static const char *headers[] = {"Aut.", "Fecha Hora", "Motivo", "Comprobante", "Usuario", "Fecha AUT", "Cuenta"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(headers[column]) : QString();
}

QString RequestListModel::widthTemplate(int column)
{
    static const int widths[] = {4, 15, 13, 21, 35, 15, 39};
    return column >= 0 && column < ColumnCount ? QString(widths[column], QLatin1Char('X')) : QString();
}

QString RequestListModel::displayText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.date() == QDate(1899, 12, 30))
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        // The suite's date-and-time pattern ("dd/mm/yy hh:mm"); it fits the column's width.
        static const QString pattern = DatePatterns::qtPattern(FormatoFechaHora());
        return dt.toString(pattern);
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QDateTime RequestListModel::dateKey(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return QDateTime(QDate(1899, 12, 30), t);
    }
    return {};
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
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const RequestRow &r = row(index.row());
    if (role == Qt::UserRole)
        return r.id;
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
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() < 0 || index.column() >= ColumnCount)
        return {};
    return columnText(r, index.column());
}

const QString &RequestListModel::columnText(const RequestRow &r, int column)
{
    switch (column) {
    case FechaHora:
        return r.fechaHora;
    case Motivo:
        return r.motivo;
    case Comprobante:
        return r.comprobante;
    case Usuario:
        return r.usuario;
    case FechaAut:
        return r.fechaAut;
    case Cuenta:
        return r.cuenta;
    default:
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
    QVector<int> sorted = sortedOrder();
    // The selected request stays selected wherever it moves.
    const QModelIndexList old = persistentIndexList();
    if (!old.isEmpty()) {
        QVector<int> listRowOf(m_rows.size());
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
    std::iota(m_order.begin(), m_order.end(), 0);
    m_order = sortedOrder();
    endResetModel();
}

void RequestListModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    endResetModel();
}

void RequestListModel::appendRows(QVector<RequestRow> &&rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    m_order.resize(m_rows.size());
    std::iota(m_order.begin() + first, m_order.end(), first);
    endInsertRows();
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
        const RequestRow &r = row(i);
        if (m_sortColumn == FechaHora)
            appendDateKey(keys, r.fechaHoraKey);
        else if (m_sortColumn == FechaAut)
            appendDateKey(keys, r.fechaAutKey);
        else
            keys.append(columnText(r, m_sortColumn));
    }
    const std::vector<int> positions = keys.sortedRows(m_sortOrder);
    QVector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = m_order.at(positions[size_t(i)]);
    return sorted;
}
