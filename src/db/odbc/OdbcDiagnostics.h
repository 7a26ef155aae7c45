#pragma once

#include "AdoTypes.h"
#include "ProviderFailure.h"

#include <QList>
#include <QString>
#include <sql.h>
#include <sqlext.h>

// The engines the ODBC provider tells apart; each gets its statements in its own dialect.
enum class OdbcDialect { SqlServer, PostgreSql, Oracle, Other };

// A failure with every diagnostic record of the failing call, the first one leading.
class OdbcFailure : public ProviderFailure
{
public:
    explicit OdbcFailure(QList<ProviderError> all) : ProviderFailure(all.first()), m_all(std::move(all)) {}
    const QList<ProviderError> &all() const { return m_all; }

private:
    QList<ProviderError> m_all;
};

// Reading ODBC diagnostics and turning them into the connection's error list.
namespace OdbcDiagnostics {

inline constexpr const char *Source = "Microsoft OLE DB Provider for ODBC Drivers";

struct Record
{
    QString sqlState;
    qint32 nativeError = 0;
    QString message;
};

// Every diagnostic record of a handle, in order.
QList<Record> read(SQLSMALLINT handleType, SQLHANDLE handle);

// One record as SQL Server would have reported it: failure number and SQL Server's native error.
ProviderError map(const Record &record, OdbcDialect dialect);
// Whether the record says the connection is gone (broken, refused, server shutting down).
bool isConnectionLoss(const Record &record);

// Maps every record of the handle (losses of the connection first, so that callers looking at
// the first entry see native error 11) and throws them as an OdbcFailure. When the handle has no
// record, `fallback` describes the failure.
[[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle, OdbcDialect dialect,
                        const QString &fallback = {});
// The mapped records of a handle, without throwing.
QList<ProviderError> collect(SQLSMALLINT handleType, SQLHANDLE handle, OdbcDialect dialect,
                             const QString &fallback = {});

ProviderError make(qint32 number, qint32 nativeError, const QString &sqlState, const QString &description);

// UTF-16 texts as the wide ODBC calls take them.
inline SQLWCHAR *wide(const QString &text)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16()));
}
inline QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace OdbcDiagnostics
