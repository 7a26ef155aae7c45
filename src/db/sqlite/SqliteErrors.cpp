/*
 * Translates SQLite failures into ProviderError records shaped like SQL Server's: an ADO error
 * number, a SQL Server native error number, a SQLSTATE and a Spanish description. fromDatabase()
 * reads the code and message from the connection, or the engine's generic text when there is no
 * connection. fromMessage() then chooses by primary result code. Constraint and generic errors are
 * split further, by extended code or by matching SQLite's English message text. raise() wraps the
 * result in a thrown ProviderFailure.
 */
#include "SqliteErrors.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace SqliteErrors {

ProviderError make(qint32 number, qint32 nativeError, const QString &sqlState, const QString &description)
{
    ProviderError e;
    e.number = number;
    e.nativeError = nativeError;
    e.sqlState = sqlState;
    e.description = description;
    // Every error built here carries the same source, Source.
    e.source = QLatin1String(Source);
    return e;
}

namespace {

// The text after `prefix` in SQLite's message ("no such table: X" gives "X").
QString after(const QString &message, const QString &prefix)
{
    // The match ignores case. The name is everything after the prefix, trimmed. An absent prefix
    // gives an empty string, which the callers treat as no match.
    const int at = message.indexOf(prefix, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : message.mid(at + prefix.size()).trimmed();
}

// "T.col1, T.col2" of a constraint message gives "T".
QString tableOf(const QString &columns)
{
    // Only the first column's table is taken; text without a dot is returned whole.
    const int dot = columns.indexOf(QLatin1Char('.'));
    return dot < 0 ? columns : columns.left(dot);
}

ProviderError constraint(int code, const QString &message)
{
    using namespace Ado;
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        // SQLite lists the columns after the colon as "T.a, T.b". The description quotes them
        // whole and names the table of the first one. Example: "UNIQUE constraint failed: T.a"
        // gives object 'dbo.T' (T.a) under native error 2627.
        const QString columns = after(message, QStringLiteral("constraint failed:"));
        const QString kind = code == SQLITE_CONSTRAINT_PRIMARYKEY ? QStringLiteral("PRIMARY KEY")
                                                                  : QStringLiteral("UNIQUE KEY");
        return make(
            DB_E_INTEGRITYVIOLATION, 2627, QStringLiteral("23000"),
            QStringLiteral("Infracción de la restricción %1. No se puede insertar una clave duplicada en el "
                           "objeto 'dbo.%2' (%3).")
                .arg(kind, tableOf(columns), columns));
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString column = after(message, QStringLiteral("constraint failed:"));
        return make(
            DB_E_INTEGRITYVIOLATION, 515, QStringLiteral("23000"),
            QStringLiteral("No se puede insertar el valor NULL en la columna '%1'. La columna no admite "
                           "valores NULL.")
                .arg(column));
    }
    case SQLITE_CONSTRAINT_TRIGGER:
        // A trigger message that starts with TooLongMarker becomes the truncation error 8152, with
        // the marker cut off the text.
        if (message.startsWith(QLatin1String(TooLongMarker)))
            return make(DB_E_DATAOVERFLOW, 8152, QStringLiteral("22001"),
                        QStringLiteral("Los datos de cadena o binarios se truncarían (%1).")
                            .arg(message.mid(int(qstrlen(TooLongMarker)))));
        // RAISE() of the database's own triggers: as RAISERROR would.
        return make(DB_E_ERRORSINCOMMAND, 50000, QStringLiteral("42000"), message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return make(DB_E_INTEGRITYVIOLATION, 547, QStringLiteral("23000"),
                    QStringLiteral("La instrucción entró en conflicto con la restricción FOREIGN KEY (%1).")
                        .arg(message));
    case SQLITE_CONSTRAINT_CHECK:
        return make(
            DB_E_INTEGRITYVIOLATION, 547, QStringLiteral("23000"),
            QStringLiteral("La instrucción entró en conflicto con la restricción CHECK (%1).").arg(message));
    // Any other constraint code shares native error 547 with foreign key and check failures.
    default:
        return make(
            DB_E_INTEGRITYVIOLATION, 547, QStringLiteral("23000"),
            QStringLiteral("La instrucción entró en conflicto con una restricción (%1).").arg(message));
    }
}

ProviderError plainError(const QString &message)
{
    using namespace Ado;
    // The tests run in order and the first match wins; `name` is reused for each prefix lookup.
    QString name;
    if (!(name = after(message, QStringLiteral("no such table:"))).isEmpty())
        return make(DB_E_NOTABLE, 208, QStringLiteral("42S02"),
                    QStringLiteral("El nombre de objeto '%1' no es válido.").arg(name));
    if (!(name = after(message, QStringLiteral("no such view:"))).isEmpty())
        return make(DB_E_NOTABLE, 208, QStringLiteral("42S02"),
                    QStringLiteral("El nombre de objeto '%1' no es válido.").arg(name));
    if (!(name = after(message, QStringLiteral("no such column:"))).isEmpty())
        return make(DB_E_ERRORSINCOMMAND, 207, QStringLiteral("42S22"),
                    QStringLiteral("El nombre de columna '%1' no es válido.").arg(name));
    // This case is tested with contains() first because the phrase sits in the middle of the
    // message, after the table name.
    if (message.contains(QLatin1String("has no column named"))) {
        name = after(message, QStringLiteral("has no column named"));
        return make(DB_E_ERRORSINCOMMAND, 207, QStringLiteral("42S22"),
                    QStringLiteral("El nombre de columna '%1' no es válido.").arg(name));
    }
    // A syntax error near a quoted token names that token. Other syntax-like messages below keep
    // SQLite's whole text.
    static const QRegularExpression nearSyntax(QStringLiteral("near \"(.*)\": syntax error"));
    const auto m = nearSyntax.match(message);
    if (m.hasMatch())
        return make(DB_E_ERRORSINCOMMAND, 102, QStringLiteral("42000"),
                    QStringLiteral("Sintaxis incorrecta cerca de '%1'.").arg(m.captured(1)));
    if (message.contains(QLatin1String("syntax error")) ||
        message.contains(QLatin1String("incomplete input")) ||
        message.contains(QLatin1String("unrecognized token")))
        return make(DB_E_ERRORSINCOMMAND, 102, QStringLiteral("42000"),
                    QStringLiteral("Sintaxis incorrecta (%1).").arg(message));
    // The whole message must match, since the pattern is anchored at both ends; the captured name
    // is whatever lies between the object word and "already exists".
    static const QRegularExpression exists(
        QStringLiteral("^(?:table|index|view|trigger) (.*) already exists$"));
    const auto e = exists.match(message);
    if (e.hasMatch())
        return make(
            DB_E_ERRORSINCOMMAND, 2714, QStringLiteral("42S01"),
            QStringLiteral("Ya hay un objeto con el nombre '%1' en la base de datos.").arg(e.captured(1)));
    if (!(name = after(message, QStringLiteral("duplicate column name:"))).isEmpty())
        return make(
            DB_E_ERRORSINCOMMAND, 2705, QStringLiteral("42S21"),
            QStringLiteral("Los nombres de columna de cada tabla deben ser únicos. El nombre de columna '%1' "
                           "se especificó más de una vez.")
                .arg(name));
    if (!(name = after(message, QStringLiteral("ambiguous column name:"))).isEmpty())
        return make(DB_E_ERRORSINCOMMAND, 209, QStringLiteral("42000"),
                    QStringLiteral("El nombre de columna '%1' es ambiguo.").arg(name));
    if (!(name = after(message, QStringLiteral("no such function:"))).isEmpty())
        return make(DB_E_ERRORSINCOMMAND, 195, QStringLiteral("42000"),
                    QStringLiteral("'%1' no es un nombre de función integrada reconocido.").arg(name));
    // Both transaction messages are recognised by their opening words alone, and each gets a fixed
    // description that does not include SQLite's text.
    if (message.startsWith(QLatin1String("cannot commit")))
        return make(
            DB_E_ERRORSINCOMMAND, 3902, QStringLiteral("25000"),
            QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."));
    if (message.startsWith(QLatin1String("cannot rollback")))
        return make(DB_E_ERRORSINCOMMAND, 3903, QStringLiteral("25000"),
                    QStringLiteral(
                        "La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."));
    // A message that matches none of the tests keeps SQLite's own text under 50000, as the trigger
    // RAISE case does.
    return make(DB_E_ERRORSINCOMMAND, 50000, QStringLiteral("42000"), message);
}

} // namespace

ProviderError fromMessage(int code, const QString &message)
{
    using namespace Ado;
    // The low byte is the primary result code, which extended codes such as
    // SQLITE_CONSTRAINT_UNIQUE share with their primary code. constraint() still receives the full
    // code.
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        return constraint(code, message);
    case SQLITE_ERROR:
        return plainError(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(
            DB_E_ERRORSINCOMMAND, 1222, QStringLiteral("HYT00"),
            QStringLiteral("Se superó el tiempo de espera de la solicitud de bloqueo (%1).").arg(message));
    case SQLITE_TOOBIG:
        return make(DB_E_DATAOVERFLOW, 8152, QStringLiteral("22001"),
                    QStringLiteral("Los datos de cadena o binarios se truncarían (%1).").arg(message));
    case SQLITE_MISMATCH:
        return make(DB_E_ERRORSINCOMMAND, 245, QStringLiteral("22018"),
                    QStringLiteral("Error de conversión de tipos de datos (%1).").arg(message));
    case SQLITE_READONLY:
        return make(DB_E_ERRORSINCOMMAND, 3906, QStringLiteral("25000"),
                    QStringLiteral("No se pudo actualizar la base de datos porque es de solo lectura (%1).")
                        .arg(message));
    case SQLITE_FULL:
        return make(E_FAIL, 1105, QStringLiteral("42000"),
                    QStringLiteral("No se pudo asignar espacio en la base de datos (%1).").arg(message));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        // The file became unreachable (a network share dropped): the callers' reconnection handles 11.
        return make(E_FAIL, 11, QStringLiteral("08S01"),
                    QStringLiteral("Error general de red (%1).").arg(message));
    // The SQLite text is passed through unchanged under native error 8180.
    case SQLITE_RANGE:
        return make(DB_E_ERRORSINCOMMAND, 8180, QStringLiteral("07002"), message);
    // Every code not listed becomes E_FAIL with native error 0 and SQLSTATE HY000.
    default:
        return make(E_FAIL, 0, QStringLiteral("HY000"), message);
    }
}

ProviderError fromDatabase(sqlite3 *db, int rc)
{
    // Example: rc 19 with a connection code of 2067 keeps 2067, a UNIQUE failure. A connection
    // code whose low byte differs from rc is replaced by rc.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    // Without a connection, only sqlite3_errstr's generic text for rc is available.
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The result code of the failing call is more precise than the connection's when they differ.
    return fromMessage((code & 0xff) == (rc & 0xff) ? code : rc, message);
}

void raise(sqlite3 *db, int rc)
{
    // This function never returns normally; callers such as SqliteCursor::fetch() rely on that.
    throw ProviderFailure(fromDatabase(db, rc));
}

void raise(const ProviderError &e)
{
    throw ProviderFailure(e);
}

} // namespace SqliteErrors
