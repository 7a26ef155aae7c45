/*
 * Reads the rows of an executed ODBC statement and hands out their values as QVariant or as
 * FieldRef. The constructor describes each result column, keeping field information for callers
 * and a Column with the C type and byte width it is read as. It then binds per-column arrays of
 * BlockRows values, so one SQLFetch fills a whole block. A long column, or a driver that refuses
 * row arrays, leaves the cursor reading one row at a time with SQLGetData. fetch steps through the
 * block, through that single row or, after spill, through rows held in memory. Cursors registered
 * in the shared live list can be spilled or abandoned together, which gives up their statement
 * handles.
 */
#include "OdbcCursor.h"

#include "VectorState.h"

#include <QDateTime>
#include <QSet>

namespace {

// With two-byte SQLWCHAR, a column of 10 characters gets (10 * 2 + 1) * 2 = 42 bytes per row.
SQLLEN textWidth(SQLULEN size)
{
    // Room for characters outside the basic plane (two UTF-16 units each) and the terminator.
    return SQLLEN((size * 2 + 1) * sizeof(SQLWCHAR));
}

QTime timeOf(const SQL_TIMESTAMP_STRUCT &t)
{
    // The ODBC fraction counts billionths of a second, so dividing by 1,000,000 keeps
    // milliseconds: 123456789 becomes 123 ms, and anything finer is dropped.
    return QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000));
}

// The UTF-16 units of a bound text: the driver says how long the whole text is, or that it cannot
// tell; what did not fit the buffer was cut, and the buffer always keeps room for the terminator.
qsizetype boundTextUnits(SQLLEN indicator, SQLLEN width)
{
    const SQLLEN room = width - SQLLEN(sizeof(SQLWCHAR));
    // With a width of 42 bytes and a 100-byte text, room is 40 bytes and the result is 20 units;
    // SQL_NO_TOTAL also takes the full 40.
    const SQLLEN bytes = indicator == SQL_NO_TOTAL ? room : qMin(indicator, room);
    return qsizetype(bytes / SQLLEN(sizeof(SQLWCHAR)));
}

} // namespace

OdbcCursor::OdbcCursor(SQLHSTMT statement, OdbcDialect dialect, QList<OdbcCursor *> *live, bool ownsStatement)
    : m_statement(statement), m_ownsStatement(ownsStatement), m_dialect(dialect), m_live(live)
{
    try {
        describe();
        // describe clears m_block when any column is long, and such results are then read row by
        // row with SQLGetData instead of through bound arrays.
        if (m_block)
            bindBlock();
    } catch (...) {
        // Cleared first, so the half-built cursor is neither removed from nor ever added to the
        // live list; it joins that list only after describing and binding succeed.
        m_live = nullptr;
        release();
        throw;
    }
    if (m_live)
        m_live->append(this);
}

OdbcCursor::~OdbcCursor()
{
    release();
}

void OdbcCursor::release()
{
    // An owned handle is freed outright; a borrowed one is only reset.
    if (m_statement && m_ownsStatement) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    } else if (m_statement) {
        // The handle goes back to its owner as it came: unbound, fetching one row at a time.
        SQLFreeStmt(m_statement, SQL_UNBIND);
        SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(1), 0);
        SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    }
    // A null handle marks the cursor as released: fetch and spill check it, and a second release
    // does nothing.
    m_statement = nullptr;
    if (m_live) {
        m_live->removeAll(this);
        m_live = nullptr;
    }
}

// Fields and columns are appended in result order, so entry i - 1 of each list describes ODBC
// column i.
void OdbcCursor::describe()
{
    QSet<QString> tables;
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_statement, &count)))
        OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(
                SQLDescribeColW(m_statement, i, name, 256, &nameLength, &sqlType, &size, &digits, &nullable)))
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
        FieldInfo f;
        // nameLength reports the full length even when the 256-unit buffer cut the name, hence the
        // cap at 255.
        f.name = OdbcDiagnostics::fromWide(name, qMin<SQLSMALLINT>(nameLength, 255));
        f.type = OdbcTypes::adoType(sqlType, size, digits);
        // Sizes beyond int range are clamped to the largest int.
        f.definedSize = int(qMin<SQLULEN>(size, 0x7fffffff));
        SQLLEN autoIncrement = SQL_FALSE;
        // The result is not checked: when the driver cannot answer, autoIncrement keeps SQL_FALSE.
        SQLColAttributeW(m_statement, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoIncrement);
        f.autoIncrement = autoIncrement == SQL_TRUE;
        const QString table = attributeText(i, SQL_DESC_BASE_TABLE_NAME);
        // Columns without a base table, such as computed ones, neither get a base column nor count
        // toward the single-table test below.
        if (!table.isEmpty()) {
            f.baseColumn = attributeText(i, SQL_DESC_BASE_COLUMN_NAME);
            tables.insert(table);
        }
        m_fields.append(f);

        Column c;
        c.read = OdbcTypes::readAs(sqlType);
        // One long column turns block fetching off for every column of the result.
        if (OdbcTypes::isLong(sqlType, size))
            m_block = false;
        switch (c.read) {
        case OdbcTypes::Read::Integer:
            c.cType = SQL_C_SBIGINT;
            c.width = sizeof(qint64);
            break;
        case OdbcTypes::Read::Double:
            c.cType = SQL_C_DOUBLE;
            c.width = sizeof(double);
            break;
        case OdbcTypes::Read::Bit:
            c.cType = SQL_C_BIT;
            c.width = sizeof(unsigned char);
            break;
        case OdbcTypes::Read::Date:
            c.cType = SQL_C_TYPE_DATE;
            c.width = sizeof(SQL_DATE_STRUCT);
            break;
        case OdbcTypes::Read::Time:
            c.cType = SQL_C_TYPE_TIME;
            c.width = sizeof(SQL_TIME_STRUCT);
            break;
        case OdbcTypes::Read::Timestamp:
            c.cType = SQL_C_TYPE_TIMESTAMP;
            c.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case OdbcTypes::Read::Binary:
            c.cType = SQL_C_BINARY;
            // A zero reported size still gets a one-byte buffer.
            c.width = SQLLEN(qMax<SQLULEN>(size, 1));
            break;
        case OdbcTypes::Read::Text:
            c.cType = SQL_C_WCHAR;
            c.width = textWidth(qMax<SQLULEN>(size, 1));
            break;
        }
        m_columns.append(c);
    }
    // Rows can be written back only when every column comes from one table.
    if (tables.size() == 1)
        m_baseTable = *tables.begin();
}

// Gives an empty text when the driver cannot answer; describe reads that as "no base table". The
// length comes in bytes and is turned into units, bounded to 0..255, so a negative or truncated
// length stays inside the buffer.
QString OdbcCursor::attributeText(SQLUSMALLINT column, SQLUSMALLINT attribute) const
{
    SQLWCHAR text[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(m_statement, column, attribute, text, sizeof text, &length, nullptr)))
        return {};
    return OdbcDiagnostics::fromWide(
        text, qBound(qsizetype(0), length / qsizetype(sizeof(SQLWCHAR)), qsizetype(255)));
}

void OdbcCursor::bindBlock()
{
    // With no columns nothing is bound, and fetch only advances the statement.
    if (m_columns.isEmpty())
        return;
    // Column-wise binding gives each column its own array, so row r of a column sits at buffer + r
    // * width, which bufferValue and bufferRef rely on.
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(BlockRows), 0))) {
        // A driver that refuses row arrays leaves the cursor on row-by-row reads, with nothing
        // bound.
        m_block = false;
        return;
    }
    // The driver writes into m_fetched how many rows each SQLFetch put in the arrays; the last
    // block may hold fewer than BlockRows.
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    for (int i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        c.buffer = QByteArray(qsizetype(c.width * BlockRows), Qt::Uninitialized);
        // Every row starts as NULL until the driver fills it.
        c.indicators = QVector<SQLLEN>(BlockRows, SQL_NULL_DATA);
        if (!SQL_SUCCEEDED(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), c.cType, c.buffer.data(), c.width,
                                      c.indicators.data())))
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
    }
}

bool OdbcCursor::fetchFromDriver()
{
    // Before: the driver converts a block of values with SSE code. After: so do we, value by value.
    VectorState::clearUpper();
    const SQLRETURN rc = SQLFetch(m_statement);
    VectorState::clearUpper();
    // SQL_NO_DATA is the normal end of the rows; any other failure raises the driver's
    // diagnostics.
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
    return true;
}

bool OdbcCursor::fetch()
{
    if (m_spilled) {
        // Spilled: the rows are in memory.
        if (m_restNext >= m_rest.size()) {
            m_onRow = false;
            m_row.clear();
            return false;
        }
        m_row = m_rest[m_restNext];
        // Each row is cleared once copied out, so spilled memory shrinks as the rows are read.
        m_rest[m_restNext++].clear();
        m_onRow = true;
        return true;
    }
    if (m_finished || !m_statement) {
        m_onRow = false;
        return false;
    }
    // Stays inside the fetched block while rows remain: with m_fetched = 100 and m_position = 99,
    // the next call goes to the driver.
    if (m_block && m_onRow && m_position + 1 < m_fetched) {
        ++m_position;
        return true;
    }
    // At the end, or on an empty block, the handle is released at once, which also takes the
    // cursor off the live list.
    if (!fetchFromDriver() || (m_block && m_fetched == 0)) {
        m_finished = true;
        m_onRow = false;
        release();
        return false;
    }
    m_position = 0;
    m_onRow = true;
    if (!m_block) {
        m_row.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            m_row[i] = readLong(i);
        // Non-block rows are read completely here, because SQLGetData can only read the current
        // row's columns once, in order.
        m_rowInMemory = true;
    }
    return true;
}

QVariant OdbcCursor::value(int column) const
{
    if (!m_onRow || column < 0 || column >= m_columns.size())
        return {};
    // Covers both row-by-row reads and spilled rows; only block mode reads the bound buffers.
    if (m_rowInMemory)
        return m_row.value(column);
    return bufferValue(column, m_position);
}

QVariant OdbcCursor::bufferValue(int column, SQLULEN row) const
{
    const Column &c = m_columns[column];
    const SQLLEN indicator = c.indicators[qsizetype(row)];
    if (indicator == SQL_NULL_DATA)
        return {};
    // For row 3 of an 8-byte integer column, the value starts at byte 24 of the column's buffer.
    const char *p = c.buffer.constData() + row * SQLULEN(c.width);
    switch (c.read) {
    case OdbcTypes::Read::Integer:
        return QVariant(qlonglong(*reinterpret_cast<const qint64 *>(p)));
    case OdbcTypes::Read::Double:
        return QVariant(*reinterpret_cast<const double *>(p));
    case OdbcTypes::Read::Bit:
        return QVariant(*reinterpret_cast<const unsigned char *>(p) != 0);
    case OdbcTypes::Read::Date: {
        const auto *d = reinterpret_cast<const SQL_DATE_STRUCT *>(p);
        return QVariant(m_dates.make(QDate(d->year, d->month, d->day), QTime(0, 0), &c.lastDate));
    }
    case OdbcTypes::Read::Time: {
        const auto *t = reinterpret_cast<const SQL_TIME_STRUCT *>(p);
        return QVariant(QTime(t->hour, t->minute, t->second));
    }
    case OdbcTypes::Read::Timestamp: {
        const auto *t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT *>(p);
        return QVariant(m_dates.make(QDate(t->year, t->month, t->day), timeOf(*t), &c.lastDate));
    }
    case OdbcTypes::Read::Binary:
        // The length is capped at the bound width, so a truncated binary yields only the bytes
        // that fit.
        return QVariant(QByteArray(p, qMin<SQLLEN>(indicator, c.width)));
    case OdbcTypes::Read::Text:
        return QVariant(OdbcDiagnostics::fromWide(reinterpret_cast<const SQLWCHAR *>(p),
                                                  boundTextUnits(indicator, c.width)));
    }
    return {};
}

FieldRef OdbcCursor::valueRef(int column) const
{
    if (!m_onRow || column < 0 || column >= m_columns.size())
        return FieldRef::null();
    // Checked before m_rowInMemory, which a spilled cursor also has set, so spilled values are
    // still handed out by reference.
    if (m_spilled)
        return FieldRef::of(m_row.at(column));
    // Row-by-row values give no reference; the caller goes through value() instead.
    if (m_rowInMemory)
        return FieldRef::other();
    return bufferRef(column, m_position);
}

void OdbcCursor::valueRefs(std::span<FieldRef> out) const
{
    // On a row of the bound block, the columns without valueRef's checks per call.
    const bool inBlock = m_onRow && !m_spilled && !m_rowInMemory;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = inBlock && i < size_t(m_columns.size()) ? bufferRef(int(i), m_position) : valueRef(int(i));
}

// Only integers, doubles and texts are referenced in place; other types give FieldRef::other and
// are read through value(). A text reference points into the bound buffer, which the next driver
// fetch overwrites.
FieldRef OdbcCursor::bufferRef(int column, SQLULEN row) const
{
    const Column &c = m_columns[column];
    const SQLLEN indicator = c.indicators[qsizetype(row)];
    if (indicator == SQL_NULL_DATA)
        return FieldRef::null();
    const char *p = c.buffer.constData() + row * SQLULEN(c.width);
    switch (c.read) {
    case OdbcTypes::Read::Integer:
        return FieldRef::integer(*reinterpret_cast<const qint64 *>(p));
    case OdbcTypes::Read::Double:
        return FieldRef::real(*reinterpret_cast<const double *>(p));
    case OdbcTypes::Read::Text:
        return FieldRef::utf16(reinterpret_cast<const char16_t *>(p), boundTextUnits(indicator, c.width));
    default:
        return FieldRef::other();
    }
}

// One value of the current row with SQLGetData; texts and binaries in pieces of any length.
QVariant OdbcCursor::readLong(int column)
{
    const Column &c = m_columns[column];
    const SQLUSMALLINT n = SQLUSMALLINT(column + 1);
    SQLLEN indicator = 0;
    // Reads a fixed-size value in one call and reports whether it was non-NULL.
    auto fixed = [&](void *target, SQLLEN size) {
        if (!SQL_SUCCEEDED(SQLGetData(m_statement, n, c.cType, target, size, &indicator)))
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
        return indicator != SQL_NULL_DATA;
    };
    switch (c.read) {
    case OdbcTypes::Read::Integer: {
        qint64 v = 0;
        return fixed(&v, sizeof v) ? QVariant(qlonglong(v)) : QVariant();
    }
    case OdbcTypes::Read::Double: {
        double v = 0;
        return fixed(&v, sizeof v) ? QVariant(v) : QVariant();
    }
    case OdbcTypes::Read::Bit: {
        unsigned char v = 0;
        return fixed(&v, sizeof v) ? QVariant(v != 0) : QVariant();
    }
    case OdbcTypes::Read::Date: {
        SQL_DATE_STRUCT d{};
        return fixed(&d, sizeof d) ? QVariant(m_dates.make(QDate(d.year, d.month, d.day), QTime(0, 0)))
                                   : QVariant();
    }
    case OdbcTypes::Read::Time: {
        SQL_TIME_STRUCT t{};
        return fixed(&t, sizeof t) ? QVariant(QTime(t.hour, t.minute, t.second)) : QVariant();
    }
    case OdbcTypes::Read::Timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        return fixed(&t, sizeof t) ? QVariant(m_dates.make(QDate(t.year, t.month, t.day), timeOf(t)))
                                   : QVariant();
    }
    case OdbcTypes::Read::Binary:
    case OdbcTypes::Read::Text:
        break;
    }
    const bool text = c.read == OdbcTypes::Read::Text;
    const SQLLEN terminator = text ? SQLLEN(sizeof(SQLWCHAR)) : 0;
    QByteArray all;
    QByteArray piece(8192, Qt::Uninitialized);
    for (;;) {
        const SQLRETURN rc = SQLGetData(m_statement, n, c.cType, piece.data(), piece.size(), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            OdbcDiagnostics::raise(SQL_HANDLE_STMT, m_statement, m_dialect);
        if (indicator == SQL_NULL_DATA)
            return {};
        // For texts the driver ends every piece with a terminator, so only piece.size() - 2 bytes
        // are data. A 10000-byte text arrives as 8190 bytes with the indicator at 10000, then the
        // remaining 1810 bytes.
        const SQLLEN room = piece.size() - terminator;
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        all.append(piece.constData(), more ? room : indicator);
        if (!more)
            break;
    }
    if (!text)
        return QVariant(all);
    return QVariant(OdbcDiagnostics::fromWide(reinterpret_cast<const SQLWCHAR *>(all.constData()),
                                              all.size() / qsizetype(sizeof(SQLWCHAR))));
}

void OdbcCursor::spill()
{
    if (!m_statement)
        return;
    // The current row is copied before fetching moves on, since in block mode its values live in
    // buffers that the next fetch replaces.
    QVector<QVariant> current;
    if (m_onRow) {
        current.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            current[i] = value(i);
    }
    QList<QVector<QVariant>> rest;
    // The last fetch ends by releasing the handle, so the release that follows only covers a
    // cursor that was already finished.
    while (fetch()) {
        QVector<QVariant> row(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = value(i);
        rest.append(std::move(row));
    }
    release();
    m_row = current;
    // A cursor that was not on a row stays off one, and its next fetch gives the first spilled
    // row.
    m_onRow = !current.isEmpty();
    m_rowInMemory = true;
    m_rest = std::move(rest);
    m_restNext = 0;
    m_finished = true;
    m_spilled = true;
}

void OdbcCursor::abandon()
{
    release();
    // The remaining rows are dropped unread; fetch then returns false.
    m_finished = true;
}

void OdbcCursor::spillAll(const QList<OdbcCursor *> &live)
{
    // Iterates over a copy, because each spill or abandon releases the cursor, which removes it
    // from the live list during the loop.
    const QList<OdbcCursor *> copy = live;
    for (OdbcCursor *c : copy)
        c->spill();
}

void OdbcCursor::abandonAll(const QList<OdbcCursor *> &live)
{
    const QList<OdbcCursor *> copy = live;
    for (OdbcCursor *c : copy)
        c->abandon();
}
