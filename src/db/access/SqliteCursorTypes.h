#pragma once

#include "AdoTypes.h"

#include <QVariant>

struct sqlite3_stmt;

// Type codes and defined sizes of SQLite columns, taken from the types their tables declare in
// SQL Server's words (varchar(30), money, datetime ...), and the conversion of stored values.
namespace SqliteCursorTypes {

// How a column's stored values become QVariant values.
enum class ValueKind : unsigned char { Any, Int32, Int64, Double, Text, DateTime, Date, Time, Blob };

struct ColumnType {
    int type = Ado::adEmpty; // adEmpty: nothing declared
    int definedSize = 0;
    ValueKind kind = ValueKind::Any;
};

// "varchar(30)" gives adVarChar, 30, Text. Null or empty: adEmpty.
ColumnType fromDeclared(const char *declaredType);
// For expressions without a declared type: by the SQLite storage class of a value.
ColumnType fromStorageClass(int storageClass);

QVariant value(sqlite3_stmt *statement, int column, ValueKind kind);

// How dates are written into the database: ISO text that sorts as it reads.
QString storageText(const QDateTime &value);
QString storageText(const QDate &value);
QString storageText(const QTime &value);

} // namespace SqliteCursorTypes
