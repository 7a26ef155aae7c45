#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVector>

// The rows of a lookup list: texts per column, a check mark, and the stock colour of article rows.
// Rows are plain values in one vector, so a list of many thousands of rows loads and sorts quickly.
class LookupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row {
        QVector<QString> cells;
        bool checked = false;
        bool bold = false;
        QColor color; // invalid: the list's own text colour
    };

    explicit LookupListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Empties the list and sets its column headers.
    void reset(const QStringList &headers);
    void setHeaders(const QStringList &headers);
    QStringList headers() const { return m_headers; }
    void appendRows(QVector<Row> rows);
    void clearRows();

    void setCheckable(bool on);
    bool checkable() const { return m_checkable; }

    const Row &row(int r) const { return m_rows.at(r); }
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString &text);
    bool isChecked(int r) const { return m_rows.at(r).checked; }
    void setChecked(int r, bool on);
    void setAllChecked(bool on);
    void invertChecks();

    // 1-based position of the first header equal to `columna` (trimmed, case ignored); 0 when none.
    int IndiceColumna(const QString &columna) const;
    // Index of the first row whose cell in `column` starts with `text` (both trimmed, case
    // ignored); -1 when none does.
    int findPrefix(int column, const QString &text) const;

private:
    QStringList m_headers;
    QVector<Row> m_rows;
    bool m_checkable = false;
};
