#pragma once

#include "LocalDateTimes.h"
#include "OdbcDiagnostics.h"
#include "OdbcTypes.h"
#include "Provider.h"

#include <QByteArray>
#include <QVector>

// The rows of one ODBC result. Columns of bounded size are bound and fetched in blocks of rows
// (SQL_ATTR_ROW_ARRAY_SIZE), which spares a driver call per value; a result with a long column is
// read a row at a time with SQLGetData. The cursor owns its statement handle. While it is open it
// is listed with its provider, which makes it read its remaining rows into memory ("spill") before
// the connection runs anything else, since a driver may serve one active result per connection.
class OdbcCursor : public ResultCursor
{
public:
    static constexpr SQLULEN BlockRows = 512;

    // `ownsStatement` false: the caller keeps the handle (to walk the next results of a batch).
    OdbcCursor(SQLHSTMT statement, OdbcDialect dialect, QList<OdbcCursor *> *live, bool ownsStatement = true);
    ~OdbcCursor() override;
    OdbcCursor(const OdbcCursor &) = delete;
    OdbcCursor &operator=(const OdbcCursor &) = delete;

    const QList<FieldInfo> &fields() const override { return m_fields; }
    bool fetch() override;
    QVariant value(int column) const override;
    // Texts as views into the bound block, numbers as bound; dates, bits, binaries and the values
    // of a row read with SQLGetData are Other. A spilled row gives its kept values.
    FieldRef valueRef(int column) const override;
    void valueRefs(std::span<FieldRef> out) const override;
    QString baseTable() const override { return m_baseTable; }

    // Reads the remaining rows into memory and frees the statement.
    void spill();
    // Frees the statement at once, dropping the rows not read (the connection is closing).
    void abandon();
    static void spillAll(const QList<OdbcCursor *> &live);
    static void abandonAll(const QList<OdbcCursor *> &live);

private:
    struct Column
    {
        OdbcTypes::Read read = OdbcTypes::Read::Text;
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLLEN width = 0; // bytes per row in the buffer
        QByteArray buffer;
        QVector<SQLLEN> indicators;
        mutable QDateTime lastDate; // the date handed out last, refilled once the reader lets go
    };

    void describe();
    QString attributeText(SQLUSMALLINT column, SQLUSMALLINT attribute) const;
    void bindBlock();
    bool fetchFromDriver();
    QVariant bufferValue(int column, SQLULEN row) const;
    FieldRef bufferRef(int column, SQLULEN row) const;
    QVariant readLong(int column);
    void release();

    SQLHSTMT m_statement = nullptr;
    bool m_ownsStatement = true;
    OdbcDialect m_dialect;
    QList<OdbcCursor *> *m_live = nullptr;
    QList<FieldInfo> m_fields;
    QString m_baseTable;
    QVector<Column> m_columns;
    mutable LocalDateTimes m_dates;
    bool m_block = true;
    SQLULEN m_fetched = 0;
    SQLULEN m_position = 0;
    bool m_onRow = false;
    bool m_finished = false;
    // A row read with SQLGetData, and after a spill the current row and the rest.
    QVector<QVariant> m_row;
    bool m_rowInMemory = false;
    bool m_spilled = false;
    QList<QVector<QVariant>> m_rest;
    qsizetype m_restNext = 0;
};
