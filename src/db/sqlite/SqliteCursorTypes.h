#pragma once

#include "FieldRef.h"

#include "AdoTypes.h"
#include "LocalDateTimes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// Type codes and defined sizes of SQLite columns, taken from the types their tables declare in
// SQL Server's words (varchar(30), money, datetime ...), and the conversion of stored values.
namespace SqliteCursorTypes {

// How a column's stored values become QVariant values.
enum class ValueKind : unsigned char { Any, Int32, Int64, Double, Text, DateTime, Date, Time, Blob };

struct ColumnType
{
    int type = Ado::adEmpty; // adEmpty: nothing declared
    int definedSize = 0;
    ValueKind kind = ValueKind::Any;
};

// "varchar(30)" gives adVarChar, 30, Text. Null or empty: adEmpty.
ColumnType fromDeclared(const char *declaredType);
// For expressions without a declared type: by the SQLite storage class of a value.
ColumnType fromStorageClass(int storageClass);

// What a column keeps from row to row: the last text and date it handed out. Once the reader has
// let go of a value its storage is refilled with the next row's, so a streamed read does not
// allocate per value; a value the reader still holds is never touched (it is shared, and
// refilling it would detach first).
struct ColumnCache
{
    QString text;
    QDateTime dateTime;
    LocalDateTimes dates;
};

// Without a cache every value gets storage of its own.
QVariant value(sqlite3_stmt *statement, int column, ValueKind kind, ColumnCache *cache = nullptr);
// The reference of a date-and-time column's stored text: a Moment when the engine wrote it (the
// fields value() gives), else the text itself, as value() hands it back.
FieldRef dateTimeRef(const char *text, int length);

// How dates are written into the database: ISO text that sorts as it reads.
QString storageText(const QDateTime &value);
QString storageText(const QDate &value);
QString storageText(const QTime &value);

} // namespace SqliteCursorTypes
