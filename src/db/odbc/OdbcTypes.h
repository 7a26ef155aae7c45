#pragma once

#include "AdoTypes.h"

#include <sql.h>
#include <sqlext.h>

// From ODBC's SQL types to the component's column type codes, and how a column is read.
namespace OdbcTypes {

// The type code of a column (SQL type, column size, decimal digits as SQLDescribeCol gives them).
int adoType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits);

enum class Read { Text, Integer, Double, Bit, Date, Time, Timestamp, Binary };
Read readAs(SQLSMALLINT sqlType);
// Whether the column's values may be too long for a fixed buffer: read piecewise instead.
bool isLong(SQLSMALLINT sqlType, SQLULEN size);

} // namespace OdbcTypes
