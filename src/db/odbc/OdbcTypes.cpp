/*
 * Maps ODBC SQL type codes to the component's column type codes and to the way each column's value
 * is read, and isLong decides which columns are read piecewise. Types not listed become variable
 * wide text in adoType and Text in readAs, so an unknown type is still read as a string.
 */
#include "OdbcTypes.h"

namespace OdbcTypes {

int adoType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits)
{
    using namespace Ado;
    switch (sqlType) {
    case SQL_CHAR:
        return adChar;
    case SQL_VARCHAR:
        return adVarChar;
    case SQL_LONGVARCHAR:
        return adLongVarChar;
    case SQL_WCHAR:
        return adWChar;
    case SQL_WVARCHAR:
        return adVarWChar;
    case SQL_WLONGVARCHAR:
        return adLongVarWChar;
    case SQL_SMALLINT:
        return adSmallInt;
    case SQL_INTEGER:
        return adInteger;
    case SQL_BIGINT:
        return adBigInt;
    case SQL_TINYINT:
        return adTinyInt;
    case SQL_BIT:
        return adBoolean;
    case SQL_REAL:
        return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return adDouble;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // SQL Server's money is decimal(19,4) to its driver; the demo schema keeps it so elsewhere.
        return digits == 4 && (size == 19 || size == 10) ? adCurrency : adNumeric;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return adDBTimeStamp;
    case SQL_BINARY:
        return adBinary;
    case SQL_VARBINARY:
        return adVarBinary;
    case SQL_LONGVARBINARY:
        return adLongVarBinary;
    default:
        return adVarWChar;
    }
}

Read readAs(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_TINYINT:
        return Read::Integer;
    case SQL_BIT:
        return Read::Bit;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // Numeric and decimal values are read as doubles, like the floating types.
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Read::Double;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Read::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return Read::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Read::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Read::Binary;
    default:
        return Read::Text;
    }
}

bool isLong(SQLSMALLINT sqlType, SQLULEN size)
{
    // Only text and binary columns can be long: any of the three long types, or a size of 0 or
    // above 4000. For example, a varchar of size 4000 is read into a fixed buffer and one of size
    // 4001 piecewise.
    const Read r = readAs(sqlType);
    if (r != Read::Text && r != Read::Binary)
        return false;
    return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARBINARY ||
           size == 0 || size > 4000;
}

} // namespace OdbcTypes
