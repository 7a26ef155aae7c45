#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QSet>
#include <QVector>

// One request of MA_CLAVEPIN as the list shows it.
struct RequestRow {
    qint32 id = 0;
    QString aut;          // "SI" / "NO"
    QString fechaHora;    // HORASOLICITUD as shown
    QDateTime fechaHoraKey;
    QString motivo;
    QString comprobante;  // TC + " " + IdComprobante
    QString usuario;
    QString fechaAut;     // Hora as shown
    QDateTime fechaAutKey;
    QString cuenta;       // CUENTA + " " + account name
    // Empty for a request as the database listed it. A request that left the list while on screen
    // (answered elsewhere, deleted) stays until the supervisor reloads, marked with what happened.
    QString estado;
};

// The request list: seven columns, sorted by the column last clicked. Date columns sort by date,
// the others by their displayed text.
class RequestListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Aut, FechaHora, Motivo, Comprobante, Usuario, FechaAut, Cuenta, ColumnCount };

    explicit RequestListModel(QObject *parent = nullptr);

    static QString header(int column);
    // The template whose text width gives the column's width.
    static QString widthTemplate(int column);
    // A database value as the list shows it (dates day/month/year, with "hh:mm" when there is a time;
    // a time alone as a time).
    static QString displayText(const QVariant &value);
    static QDateTime dateKey(const QVariant &value);
    // The text a row shows in a column.
    static const QString &columnText(const RequestRow &r, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setRows(QVector<RequestRow> rows);
    const RequestRow &row(int r) const { return m_rows.at(r); }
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
    void applySort();

    QVector<RequestRow> m_rows;
    QSet<qint32> m_newIds;
    int m_sortColumn = Aut;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
