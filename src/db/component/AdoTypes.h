#pragma once

#include <QString>
#include <QVariant>

// Constants of the data-access component, with the values the suite's code passes around.
namespace Ado {

enum CursorType : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};
enum LockType : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum ObjectState : int { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation : int { adUseServer = 2, adUseClient = 3 };
enum EditMode : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum IsolationLevel : int { adXactReadUncommitted = 256, adXactReadCommitted = 4096 };
inline constexpr int adOptionUnspecified = -1;

// Column type codes; the lookup windows take column widths and formats from them.
enum DataType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adTinyInt = 16,
    adBigInt = 20,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Columns whose values read as QString texts.
inline constexpr bool isTextType(int type)
{
    return type == adChar || type == adWChar || type == adVarChar || type == adLongVarChar ||
           type == adVarWChar || type == adLongVarWChar;
}

// HRESULT-style failure numbers that the data-access component raises for server errors.
inline constexpr qint32 DB_E_INTEGRITYVIOLATION = -2147217873; // 0x80040E2F: duplicate key, constraint
inline constexpr qint32 DB_E_NOTABLE = -2147217865;            // 0x80040E37: table or view missing
inline constexpr qint32 DB_E_ERRORSINCOMMAND = -2147217900;    // 0x80040E14: syntax and other command errors
inline constexpr qint32 E_FAIL = -2147467259;            // 0x80004005: provider failure, connection lost
inline constexpr qint32 DB_E_DATAOVERFLOW = -2147217833; // 0x80040E57: text longer than the column
inline constexpr qint32 DB_E_ROWNOTFOUND = -2147217864;  // 0x80040E38: the row to update is gone or changed

// The component's own: an operation asked for while the connection is still running a statement.
inline constexpr qint32 adErrStillExecuting = 3711;

inline constexpr const char *ComponentSource = "Microsoft OLE DB Provider for SQL Server";

} // namespace Ado

// One column of a result: name, type code and defined size (characters for text, bytes otherwise).
struct FieldInfo
{
    QString name;
    int type = Ado::adVarWChar;
    int definedSize = 0;
    // Set by providers that know it: the column is part of the base table's primary key / identity.
    bool keyColumn = false;
    bool autoIncrement = false;
    // The base table's column the field reads ("" for expressions or when the provider cannot tell).
    QString baseColumn;
};

// One entry of a connection's error list.
struct ProviderError
{
    qint32 number = 0;      // the failure number (HRESULT-style, see Ado::DB_E_*)
    qint32 nativeError = 0; // the server's own error number (SQL Server's numbers: 2627, 547, 8152, 11 ...)
    QString sqlState;
    QString description;
    QString source;
};
