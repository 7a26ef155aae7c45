#include "RequestListModel.h"

#include "DatePatterns.h"
#include "SortKeys.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A date's sort key: its day and time as four UTF-16 units that compare like the moment; an
// empty key (no date) sorts first.
void appendDateKey(SortKeys &keys, const QDateTime &dt)
{
    if (!dt.isValid()) {
        keys.appendKey({});
        return;
    }
    const quint64 v = (quint64(dt.date().toJulianDay() + (qint64(1) << 32)) << 27) |
                      quint64(dt.time().msecsSinceStartOfDay());
    const char16_t key[4] = {char16_t(v >> 48), char16_t(v >> 32), char16_t(v >> 16), char16_t(v)};
    keys.appendKey({key, 4});
}

// Dates and times written with a fixed pattern of numeric fields (dd, MM, yy, yyyy, HH, mm, ss)
// and signs: what QDateTime::toString gives, without its locale machinery, which costs more than
// reading the whole row. A pattern with anything else is left to Qt.
class NumericDateText
{
public:
    explicit NumericDateText(const QString &pattern) : m_pattern(pattern)
    {
        for (qsizetype i = 0; i < pattern.size() && m_usable;) {
            const QChar c = pattern.at(i);
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern.at(i + run) == c)
                ++run;
            Field f{Literal, 0, c.unicode()};
            if (!c.isLetter()) {
                run = 1;
            } else if (run == 2 && QStringLiteral("dMHms").contains(c)) {
                f.kind = c == u'd' ? Day : c == u'M' ? Month : c == u'H' ? Hour : c == u'm' ? Minute : Second;
                f.digits = 2;
            } else if (c == u'y' && (run == 2 || run == 4)) {
                f = {Year, int(run), 0};
            } else {
                m_usable = false;
            }
            m_length += f.kind == Literal ? 1 : f.digits;
            m_fields.push_back(f);
            i += run;
        }
    }

    QString text(const QDate &d, const QTime &t) const
    {
        // One conversion of the day number into its parts: day(), month() and year() would each
        // make it again.
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        if (!m_usable || year < 0 || year > 9999 || !t.isValid())
            return QDateTime(d, t, Qt::UTC).toString(m_pattern);
        QString out(m_length, Qt::Uninitialized);
        char16_t *p = reinterpret_cast<char16_t *>(out.data());
        const auto put = [&p](int value, int digits) {
            for (int k = digits - 1; k >= 0; --k, value /= 10)
                p[k] = char16_t(u'0' + value % 10);
            p += digits;
        };
        for (const Field &f : m_fields) {
            switch (f.kind) {
            case Literal:
                *p++ = f.literal;
                break;
            case Day:
                put(day, 2);
                break;
            case Month:
                put(month, 2);
                break;
            case Year:
                put(f.digits == 2 ? year % 100 : year, f.digits);
                break;
            case Hour:
                put(t.hour(), 2);
                break;
            case Minute:
                put(t.minute(), 2);
                break;
            case Second:
                put(t.second(), 2);
                break;
            }
        }
        return out;
    }

private:
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second };
    struct Field
    {
        Kind kind;
        int digits;
        char16_t literal;
    };
    QString m_pattern;
    std::vector<Field> m_fields;
    qsizetype m_length = 0;
    bool m_usable = true;
};

} // namespace

RequestListModel::RequestListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString RequestListModel::header(int column)
{
    static const char *headers[] = {"Aut.",    "Fecha Hora", "Motivo", "Comprobante",
                                    "Usuario", "Fecha AUT",  "Cuenta"};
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
    static const NumericDateText timeOnly(QStringLiteral("HH:mm:ss"));
    static const NumericDateText dayOnly(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime &dt = *static_cast<const QDateTime *>(value.constData());
        const QDate date = dt.date();
        const QTime time = dt.time();
        if (date == QDate(1899, 12, 30))
            return timeOnly.text(date, time);
        if (time == QTime(0, 0))
            return dayOnly.text(date, time);
        // The suite's date-and-time pattern ("dd/mm/yy hh:mm"); it fits the column's width.
        static const NumericDateText dateAndTime(DatePatterns::qtPattern(FormatoFechaHora()));
        return dateAndTime.text(date, time);
    }
    if (value.typeId() == QMetaType::QDate)
        return dayOnly.text(value.toDate(), QTime(0, 0));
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

void RequestListModel::markAnswered(int r, const QString &aut, const QString &estado)
{
    if (r < 0 || r >= m_order.size())
        return;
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
    changed.unite(ids);
    changed.subtract(QSet<qint32>(m_newIds).intersect(ids));
    m_newIds = std::move(ids);
    if (changed.isEmpty() || m_rows.isEmpty())
        return;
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
