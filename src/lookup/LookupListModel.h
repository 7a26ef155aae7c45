#pragma once

#include "BackgroundKeys.h"
#include "SortKeys.h"
#include "TextBlocks.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVector>
#include <limits>
#include <span>
#include <vector>

// The rows of a lookup list: texts per column, a check mark, and the stock colour of article rows.
// The texts of all cells live in one buffer, so a list of many thousands of rows loads without an
// allocation per row, and a sort only reorders a list of row numbers. Every column's cells are
// trimmed and case-folded into search keys by a worker thread while the rows arrive, kept in the
// order the rows were read, so a type-ahead search compares plain text, needs nothing rebuilt
// after a sort, and over the column the list is sorted by is a binary search.
class LookupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // One row as a value: for small lists (option pickers) and for reading a row back.
    struct Row
    {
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
    // Stable: rows with equal texts (case ignored) keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The same, `between` running every few thousand rows of each of the sort's passes (the
    // rows do not move until the end, so the views may paint meanwhile).
    void sort(int column, Qt::SortOrder order, const std::function<void()> &between);

    // Empties the list and sets its column headers.
    void reset(const QStringList &headers);
    void setHeaders(const QStringList &headers);
    QStringList headers() const { return m_headers; }
    void appendRows(const QVector<Row> &rows);
    void clearRows();

    // Loading many rows: addRow copies the cells of one row (missing cells are empty, extra ones
    // dropped) without telling the views; announceRows tells them about every
    // row added since the last announcement. Until then the views do not see those rows.
    void addRow(std::span<const QString> cells, bool checked = false, bool bold = false,
                const QColor &color = {});
    void announceRows();
    // The same, a cell at a time, for a loader that writes texts straight into the list's storage
    // (no QString per cell): cellRoom gives room for `length` characters, valid until the next
    // call; addCell takes the first `used` of them as the row's next cell, at most `width`
    // characters of it, trimmed when asked. endRow closes the row (cells not added are empty).
    char16_t *cellRoom(qsizetype length) { return m_text.reserve(length); }
    void addCell(qsizetype used, bool trim = false, qsizetype width = std::numeric_limits<qsizetype>::max());
    void addCell(QStringView text);
    void endRow(bool checked = false, bool bold = false, const QColor &color = {});

    void setCheckable(bool on);
    bool checkable() const { return m_checkable; }

    Row row(int r) const;
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString &text);
    bool isChecked(int r) const { return state(r).flags & Checked; }
    void setChecked(int r, bool on);
    void setAllChecked(bool on);
    void invertChecks();

    // 1-based position of the first header equal to `columna` (trimmed, case ignored); 0 when none.
    int IndiceColumna(const QString &columna) const;
    // Index of the first row whose cell in `column` starts with `text` (both trimmed, case
    // ignored); -1 when none does.
    int findPrefix(int column, const QString &text) const;
    // Makes the search keys of a column ready, so the first search in it costs no more than the
    // next: false while the worker still makes them (after a few milliseconds' wait), true once
    // the column is ready (or is no column). The window asks while idle after a load.
    bool prepareSearch(int column) const;

private:
    // Rows a long step over the whole list goes through before it lets `between` run.
    static constexpr int BetweenRows = 16384;
    enum Flag : quint8 { Checked = 1, Bold = 2, Coloured = 4 };
    struct RowState
    {
        QRgb color = 0;
        quint8 flags = 0;
    };
    int storedRows() const { return int(m_state.size()); }
    using Span = BackgroundKeys::Cell;
    // The cell of list row r: rows stay where they were read, the list order only points at them.
    QStringView at(int r, int c) const
    {
        const Span &s = m_spans.at(qsizetype(stored(r)) * m_columns + c);
        return QStringView(s.text, s.length);
    }
    void appendText(QStringView text);
    // The row as read that list row r shows.
    int stored(int r) const { return m_order.empty() ? r : m_order.at(size_t(r)); }
    RowState &state(int r) { return m_state[stored(r)]; }
    const RowState &state(int r) const { return m_state.at(stored(r)); }
    // The search keys of `column` for every row, in the order the rows were read; waits for the
    // worker when it has not finished them (running `between` meanwhile).
    const SortKeys &searchKeys(int column, const std::function<void()> &between = {}) const;
    // Takes the keys the worker has made into m_keys.
    void takeKeys(const std::function<void()> &between) const;
    void forgetKeys();
    void emitChecksChanged();

    QStringList m_headers;
    int m_columns = 0;
    // The texts of all cells one after another, so that many rows cost no allocation each.
    TextBlocks m_text;
    QList<Span> m_spans;       // row after row as read, m_columns cells each
    QVector<RowState> m_state; // one per row as read
    // List row -> row as read, and back. Both empty while the list shows the rows as read (until
    // its first sort), so a long load does not write a million numbers that only say so.
    std::vector<int> m_order;
    std::vector<int> m_position;
    int m_announced = 0;  // rows the views know of
    int m_cellsInRow = 0; // cells added to the row being loaded
    bool m_checkable = false;
    // Each column's search keys, rows as read: made by m_background, taken on first use.
    mutable std::vector<SortKeys> m_keys;
    // After m_text, so that it stops before the texts it reads go.
    mutable BackgroundKeys m_background;
    // The column the rows are sorted by while a search may rely on it; -1 otherwise.
    int m_sortedBy = -1;
    Qt::SortOrder m_sortedOrder = Qt::AscendingOrder;
};
