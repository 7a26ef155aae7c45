#pragma once

#include "ListDate.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QVector>

// One request of MA_CLAVEPIN as the list shows it.
struct RequestRow
{
    qint32 id = 0;
    QString aut;           // "SI" / "NO"
    ListDate fechaHora;    // HORASOLICITUD as read
    ListDate fechaHoraKey; // the moment of the request: HORASOLICITUD dated by FECHASOLICITUD
    QString motivo;
    QString comprobante; // TC + " " + IdComprobante
    QString usuario;
    ListDate fechaAut; // Hora as read
    QString cuenta;    // CUENTA + " " + account name
    // Empty for a request as the database listed it. A request that left the list while on screen
    // (answered elsewhere, deleted) stays until the supervisor reloads, marked with what happened.
    QString estado;
};
// Its members move by their bytes, so a growing list of requests is reallocated, not copied row
// by row.
Q_DECLARE_TYPEINFO(RequestRow, Q_RELOCATABLE_TYPE);

// The request list: seven columns, sorted by the column last clicked. Date columns sort by date,
// the others by their displayed text. Rows stay where they were read and the list order points at
// them; a sort makes each row's key once and orders them by a radix sort (SortKeys), so a
// header click over hundreds of thousands of requests takes a blink.
class RequestListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Aut, FechaHora, Motivo, Comprobante, Usuario, FechaAut, Cuenta, ColumnCount };

    explicit RequestListModel(QObject *parent = nullptr);

    static QString header(int column);
    // The template whose text width gives the column's width.
    static QString widthTemplate(int column);
    // The text a row shows in a column.
    static QString columnText(const RequestRow &r, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setRows(QVector<RequestRow> rows);
    // Loading a long list: rows are added at the end as they arrive, kept out of the list until
    // shown, shown unsorted, and sorted once all are in (or the load was stopped). They go straight
    // into the list's storage: a row is moved once however long the list grows.
    void clearRows();
    void addRow(RequestRow &&row) { m_rows.append(std::move(row)); }
    void showAddedRows();
    void appendRows(QVector<RequestRow> &&rows);
    void sortRows() { sort(m_sortColumn, m_sortOrder); }
    // The rows in list order.
    QVector<RequestRow> rows() const;
    const RequestRow &row(int r) const { return m_rows.at(m_order.at(r)); }
    int rowOfId(qint32 id) const;

    // The answer stored here: the row shows its new "Aut." text and the mark of a row answered
    // on this station, at once and without a reload.
    void markAnswered(int r, const QString &aut, const QString &estado);
    // Requests that arrived since the supervisor last reloaded; shown in bold until then.
    void setNewIds(QSet<qint32> ids);
    const QSet<qint32> &newIds() const { return m_newIds; }

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    // The rows in the order of the sort column; returns the new list order.
    QVector<int> sortedOrder() const;

    // The text of a column other than the dates, in place: a sort takes hundreds of thousands.
    static const QString &textOf(const RequestRow &r, int column);

    QVector<RequestRow> m_rows; // as read; those past the list's rows are added and not yet shown
    QVector<int> m_order;       // list row -> row as read; holds 0 .. rowCount() - 1
    QSet<qint32> m_newIds;
    int m_sortColumn = Aut;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
