/*
 * Binds each QVariant of a list to the "?" marker of the same position, numbered from 1. Integers
 * and booleans go as 64-bit integers, floating values as doubles, dates and date-times as
 * timestamps, byte arrays as binary, and anything else as UTF-16 text. Buffers and length
 * indicators are kept in members because the driver reads them only when the statement executes.
 */
#include "OdbcParameters.h"

#include <QDateTime>

SQLRETURN OdbcParameters::bind(SQLHSTMT statement, const QVariantList &values)
{
    m_buffers.clear();
    // The indicators are sized once, before the loop, because each binding keeps a pointer into
    // this vector, and a resize would move it.
    m_indicators = QVector<SQLLEN>(values.size(), 0);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
        SQLLEN &indicator = m_indicators[i];
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLSMALLINT sqlType = SQL_WVARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT digits = 0;
        QByteArray data;
        // A null value is bound as wide text with size 1 and no bytes; the SQL_NULL_DATA indicator
        // alone marks it NULL.
        if (v.isNull()) {
            indicator = SQL_NULL_DATA;
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong: {
                // Every integer type, the unsigned ones included, goes through toLongLong. 19 is
                // the digit count of the largest signed 64-bit value.
                const qint64 value = v.toLongLong();
                data = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
                cType = SQL_C_SBIGINT;
                sqlType = SQL_BIGINT;
                size = 19;
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double value = v.toDouble();
                data = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
                cType = SQL_C_DOUBLE;
                sqlType = SQL_DOUBLE;
                size = 15;
                break;
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                const QDateTime d =
                    v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                SQL_TIMESTAMP_STRUCT t{};
                t.year = SQLSMALLINT(d.date().year());
                t.month = SQLUSMALLINT(d.date().month());
                t.day = SQLUSMALLINT(d.date().day());
                t.hour = SQLUSMALLINT(d.time().hour());
                t.minute = SQLUSMALLINT(d.time().minute());
                t.second = SQLUSMALLINT(d.time().second());
                // ODBC fractions count nanoseconds, so milliseconds are scaled by a million: 250
                // ms becomes 250000000. With digits 3, three fractional places are declared.
                t.fraction = SQLUINTEGER(d.time().msec()) * 1000000u;
                data = QByteArray(reinterpret_cast<const char *>(&t), sizeof t);
                cType = SQL_C_TYPE_TIMESTAMP;
                sqlType = SQL_TYPE_TIMESTAMP;
                size = 23;
                digits = 3;
                break;
            }
            case QMetaType::QByteArray:
                data = v.toByteArray();
                cType = SQL_C_BINARY;
                sqlType = SQL_VARBINARY;
                size = SQLULEN(qMax<qsizetype>(data.size(), 1));
                break;
            default: {
                const QString text = v.toString();
                // Text goes as its UTF-16 code units, two bytes each, while the size counts
                // characters: "abc" gives 6 bytes and size 3.
                data = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
                size = SQLULEN(qMax<qsizetype>(text.size(), 1));
                break;
            }
            }
            // The indicator takes the byte length before the terminator is appended, so the two
            // zero bytes are not part of the value.
            indicator = SQLLEN(data.size());
            data.append(2, '\0'); // a terminator for drivers that look for one
        }
        m_buffers.append(data);
        const SQLRETURN rc =
            SQLBindParameter(statement, n, SQL_PARAM_INPUT, cType, sqlType, size, digits,
                             m_buffers.last().data(), SQLLEN(m_buffers.last().size()), &indicator);
        // The first failing bind stops the loop and returns its code; the parameters bound before
        // it stay bound.
        if (!SQL_SUCCEEDED(rc))
            return rc;
    }
    return SQL_SUCCESS;
}
