// kvsql: runs statements through the data-access component, in the manner of sqlcmd.
#include "Connection.h"
#include "KvsqlOptions.h"
#include "KvsqlPrinter.h"
#include "Recordset.h"
#include "SqliteProvider.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The text comes from the statement argument first, then the -i file, otherwise all of standard
// input, and it is decoded as UTF-8. A failure to open standard input returns false with no
// message.
bool readInput(const KvsqlOptions &o, QString &text, QTextStream &err)
{
    if (!o.statement.isEmpty()) {
        text = o.statement;
        return true;
    }
    QFile file;
    if (o.inputFile.isEmpty()) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            return false;
    } else {
        file.setFileName(o.inputFile);
        if (!file.open(QIODevice::ReadOnly)) {
            err << QStringLiteral("kvsql: no se puede leer %1\n").arg(o.inputFile);
            return false;
        }
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Creates an empty database file, on request only: a mistyped name must never make a new database.
bool createDatabase(const KvsqlOptions &o, QTextStream &err)
{
    // An existing file is left untouched and counts as success.
    const QString path = SqliteProvider::databaseFile(o.database);
    if (QFileInfo::exists(path))
        return true;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        err << QStringLiteral("kvsql: no se puede crear %1\n").arg(path);
    return rc == SQLITE_OK;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Exit status is 0 for help or success, 2 for unusable arguments and 1 for errors.
    const KvsqlOptions o = KvsqlOptions::parse(app.arguments());
    if (o.help) {
        out << KvsqlOptions::usage();
        return 0;
    }
    if (!o.error.isEmpty()) {
        err << "kvsql: " << o.error << "\n\n" << KvsqlOptions::usage();
        return 2;
    }
    const bool embedded = ConnectionString::isEmbeddedServer(o.server);
    if ((o.native || o.create) && !embedded) {
        err << QStringLiteral("kvsql: --native y --create sirven solo para el servidor %1\n")
                   .arg(QLatin1String(ConnectionString::EmbeddedServerName));
        return 2;
    }
    QString text;
    // The input is read before the database is created, so an unreadable -i file never leaves a
    // new database behind.
    if (!readInput(o, text, err))
        return 2;
    if (o.create && !createDatabase(o, err))
        return 1;

    Connection cnn;
    try {
        cnn.open(o.connectionString());
        if (o.native) {
            // SQLite's own dialect (schema scripts): straight to the engine, with our collation and
            // functions.
            auto *sqlite = static_cast<SqliteProvider *>(cnn.provider());
            char *message = nullptr;
            // sqlite3_exec runs every statement in the text in order and stops at the first error;
            // SQLite allocates the message, and sqlite3_free releases it.
            if (sqlite3_exec(sqlite->handle(), text.toUtf8().constData(), nullptr, nullptr, &message) !=
                SQLITE_OK) {
                err << QStringLiteral("kvsql: %1\n").arg(QString::fromUtf8(message));
                sqlite3_free(message);
                return 1;
            }
            return 0;
        }
        qint64 affected = 0;
        // Only the first result set is shown.
        Recordset rs = cnn.execute(text, &affected);
        if (rs.isOpen()) {
            const qint64 rows = KvsqlPrinter::printRows(rs, o.csv, out);
            if (!o.csv)
                out << QStringLiteral("\n(%1 filas)\n").arg(rows);
        }
        // The count is printed when positive or when there is no result set, so an UPDATE matching
        // nothing prints "(0 filas afectadas)".
        if (affected > 0 || !rs.isOpen())
            out << QStringLiteral("(%1 filas afectadas)\n").arg(affected);
    } catch (const Failure &f) {
        // stdout is flushed first so that rows already printed appear before the errors on stderr.
        out.flush();
        // The exception's own number and text are printed only when the connection recorded no
        // errors; otherwise only the list is printed.
        if (cnn.errors().isEmpty())
            err << QStringLiteral("Número %1: %2\n").arg(f.number()).arg(f.description());
        KvsqlPrinter::printErrors(cnn.errors(), err);
        return 1;
    }
    out.flush();
    // Errors recorded without an exception still give exit status 1.
    if (!cnn.errors().isEmpty()) {
        KvsqlPrinter::printErrors(cnn.errors(), err);
        return 1;
    }
    return 0;
}
