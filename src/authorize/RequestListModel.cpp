#include "RequestListModel.h"

#include "DatePatterns.h"
#include "SpanishOrder.h"

#include <QColor>
#include <QFont>

#include <algorithm>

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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RequestListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequestListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RequestRow &r = m_rows.at(index.row());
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
    if (role == Qt::FontRole && m_newIds.contains(r.id)) {
        QFont bold;
        bold.setBold(true);
        return bold;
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
    applySort();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RequestListModel::setRows(QVector<RequestRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    applySort();
    endResetModel();
}

void RequestListModel::markAnswered(int r, const QString &aut, const QString &estado)
{
    if (r < 0 || r >= m_rows.size())
        return;
    m_rows[r].aut = aut;
    m_rows[r].estado = estado;
    m_newIds.remove(m_rows[r].id);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
}

void RequestListModel::setNewIds(QSet<qint32> ids)
{
    m_newIds = std::move(ids);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

int RequestListModel::rowOfId(qint32 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return i;
    return -1;
}

void RequestListModel::applySort()
{
    const int column = m_sortColumn;
    auto text = [column](const RequestRow &r) -> const QString & { return columnText(r, column); };
    auto less = [&](const RequestRow &a, const RequestRow &b) {
        if (column == FechaHora)
            return a.fechaHoraKey < b.fechaHoraKey;
        if (column == FechaAut)
            return a.fechaAutKey < b.fechaAutKey;
        return SpanishOrder::compare(text(a), text(b)) < 0;
    };
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const RequestRow &a, const RequestRow &b) { return less(b, a); });
}
