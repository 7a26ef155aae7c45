/*
 * Turns the diagnostic records that ODBC keeps on a handle into ProviderError values shaped as SQL
 * Server would report them. read pulls each record with SQLGetDiagRecW. map cleans the text and
 * picks a failure number and a native error from the SQLSTATE, the native error and the message.
 * collect orders the mapped records so that losses of the connection lead, and raise throws them
 * as one OdbcFailure. Every error carries the same Source text, whatever driver produced it.
 */
#include "OdbcDiagnostics.h"

namespace OdbcDiagnostics {

ProviderError make(qint32 number, qint32 nativeError, const QString &sqlState, const QString &description)
{
    ProviderError e;
    e.number = number;
    e.nativeError = nativeError;
    e.sqlState = sqlState;
    e.description = description;
    e.source = QLatin1String(Source);
    return e;
}

// Walks record numbers from 1 upward until SQLGetDiagRecW stops succeeding past the last record.
// Each record is read twice: first with no buffer, to learn the message length in characters, then
// into a buffer one longer, for the terminator.
QList<Record> read(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Record> records;
    // A null handle yields an empty list without calling the driver.
    if (!handle)
        return records;
    for (SQLSMALLINT i = 1;; ++i) {
        // Five state characters plus the terminator the call writes.
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, nullptr, 0, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        QList<SQLWCHAR> message(length + 1, 0);
        rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                            SQLSMALLINT(message.size()), &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        // The state is cut to its five characters. The message length is capped at the buffer size
        // less the terminator, in case the driver reports more than it wrote.
        records.append({fromWide(state, 5), qint32(native),
                        fromWide(message.constData(), qMin<qsizetype>(length, message.size() - 1))});
    }
    return records;
}

// The SQLSTATE is matched first, then phrases in a lowercased copy of the message, for drivers
// that report a dropped connection under a general state.
bool isConnectionLoss(const Record &r)
{
    // 08xxx: connection exceptions; 57P01-57P03: the PostgreSQL server is shutting down or
    // terminated the session; HYT01: the connection timed out.
    if (r.sqlState.startsWith(QLatin1String("08")) || r.sqlState == QLatin1String("57P01") ||
        r.sqlState == QLatin1String("57P02") || r.sqlState == QLatin1String("57P03") ||
        r.sqlState == QLatin1String("HYT01"))
        return true;
    const QString m = r.message.toLower();
    return m.contains(QLatin1String("server closed the connection")) ||
           m.contains(QLatin1String("connection refused")) ||
           m.contains(QLatin1String("could not connect")) ||
           m.contains(QLatin1String("no connection to the server")) ||
           m.contains(QLatin1String("communication link failure")) ||
           m.contains(QLatin1String("could not send data to server"));
}

// Cleans the message, then decides in a fixed order: a refused login, then a lost connection, then
// SQL Server native numbers, then SQLSTATEs for the other dialects. Anything left becomes E_FAIL
// with the driver's own native error.
ProviderError map(const Record &r, OdbcDialect dialect)
{
    using namespace Ado;
    const QString &s = r.sqlState;
    QString text = r.message;
    // Drivers prefix their messages with "[vendor][driver]..."; the server's own text is what the operator
    // reads.
    while (text.startsWith(u'[')) {
        const int close = int(text.indexOf(u']'));
        if (close < 0)
            break;
        text = text.mid(close + 1);
    }
    // psqlODBC appends its own line to the server's message.
    const qsizetype tail = text.indexOf(QLatin1String("\nError while executing the query"));
    if (tail >= 0)
        text = text.left(tail);
    text = text.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    // After trimming, a leading "ERROR:" label goes, so "ERROR:  x" becomes "x".
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    // A refused login is not a lost connection: no reconnection can mend it.
    const QString lower = text.toLower();
    // This test runs before the loss check, so that a record that also looks like a loss (an 08
    // state, or a phrase such as "could not connect") still becomes native 18456 rather than 11.
    // Whatever state it came with, it leaves as 28000.
    if (s == QLatin1String("28000") || s == QLatin1String("28P01") ||
        lower.contains(QLatin1String("authentication failed")) ||
        (lower.contains(QLatin1String("role \"")) && lower.contains(QLatin1String("does not exist"))))
        return make(E_FAIL, 18456, QStringLiteral("28000"), text);
    // An empty state is given 08S01, so the error still carries a connection-class SQLSTATE.
    if (isConnectionLoss(r))
        return make(E_FAIL, 11, s.isEmpty() ? QStringLiteral("08S01") : s, text);
    // For SQL Server only the native number decides. A state of class 42 or 37 with no listed
    // number becomes a command error, and anything else becomes E_FAIL, so the SQLSTATE tests
    // below serve the other dialects.
    if (dialect == OdbcDialect::SqlServer) {
        // The server's own numbers arrive as the native error.
        switch (r.nativeError) {
        case 2627:
        case 2601:
        case 547:
        case 515:
            return make(DB_E_INTEGRITYVIOLATION, r.nativeError, s, text);
        case 8152:
            return make(DB_E_DATAOVERFLOW, 8152, s, text);
        case 208:
            return make(DB_E_NOTABLE, 208, s, text);
        default:
            return make(s.startsWith(QLatin1String("42")) || s.startsWith(QLatin1String("37"))
                            ? DB_E_ERRORSINCOMMAND
                            : E_FAIL,
                        r.nativeError, s, text);
        }
    }
    // Each SQLSTATE here gets the native number that the matching SQL Server case above reports.
    // For example, 23505 gives 2627, as native 2627 does in the switch.
    if (s == QLatin1String("23505"))
        return make(DB_E_INTEGRITYVIOLATION, 2627, s, text);
    if (s == QLatin1String("23503") || s == QLatin1String("23514"))
        return make(DB_E_INTEGRITYVIOLATION, 547, s, text);
    if (s == QLatin1String("23502"))
        return make(DB_E_INTEGRITYVIOLATION, 515, s, text);
    if (s == QLatin1String("22001"))
        return make(DB_E_DATAOVERFLOW, 8152, s, text);
    if (s == QLatin1String("42P01") || s == QLatin1String("42S02"))
        return make(DB_E_NOTABLE, 208, s, text);
    if (s == QLatin1String("42703") || s == QLatin1String("42S22"))
        return make(DB_E_ERRORSINCOMMAND, 207, s, text);
    if (s == QLatin1String("42601"))
        return make(DB_E_ERRORSINCOMMAND, 102, s, text);
    if (s == QLatin1String("42P07") || s == QLatin1String("42S01"))
        return make(DB_E_ERRORSINCOMMAND, 2714, s, text);
    if (s == QLatin1String("42701"))
        return make(DB_E_ERRORSINCOMMAND, 2705, s, text);
    if (s == QLatin1String("40P01"))
        return make(DB_E_ERRORSINCOMMAND, 1205, s, text);
    if (s == QLatin1String("57014") || s == QLatin1String("HYT00"))
        return make(DB_E_ERRORSINCOMMAND, 1222, s, text);
    if (s == QLatin1String("28000") || s == QLatin1String("28P01"))
        return make(E_FAIL, 18456, s, text);
    if (s == QLatin1String("3D000"))
        return make(E_FAIL, 4060, s, text);
    // IM states come from the driver manager; they keep the driver's native number.
    if (s.startsWith(QLatin1String("IM")))
        return make(E_FAIL, r.nativeError, s, text);
    // Any other state of class 42, 22 or 25 becomes a command error with native 50000.
    if (s.startsWith(QLatin1String("42")) || s.startsWith(QLatin1String("22")) ||
        s.startsWith(QLatin1String("25")))
        return make(DB_E_ERRORSINCOMMAND, 50000, s, text);
    return make(E_FAIL, r.nativeError, s, text);
}

// Skips warnings of class 01 and blank records, and maps the rest. Losses of the connection
// (native 11) come ahead of the other errors, each group in the driver's order, so the leading
// entry of an OdbcFailure shows a loss whenever there is one. The list is never empty: with
// nothing left, the fallback, or a generic text when the fallback is empty, becomes one HY000
// E_FAIL error.
QList<ProviderError> collect(SQLSMALLINT handleType, SQLHANDLE handle, OdbcDialect dialect,
                             const QString &fallback)
{
    QList<ProviderError> lost;
    QList<ProviderError> others;
    for (const Record &r : read(handleType, handle)) {
        if (r.sqlState.startsWith(QLatin1String("01")) || r.message.trimmed().isEmpty())
            continue; // warnings that came with the failure, and empty records some drivers add
        const ProviderError e = map(r, dialect);
        (e.nativeError == 11 ? lost : others).append(e);
    }
    QList<ProviderError> all = lost + others;
    if (all.isEmpty())
        all.append(make(Ado::E_FAIL, 0, QStringLiteral("HY000"),
                        fallback.isEmpty() ? QStringLiteral("Error del controlador ODBC.") : fallback));
    return all;
}

void raise(SQLSMALLINT handleType, SQLHANDLE handle, OdbcDialect dialect, const QString &fallback)
{
    throw OdbcFailure(collect(handleType, handle, dialect, fallback));
}

} // namespace OdbcDiagnostics
