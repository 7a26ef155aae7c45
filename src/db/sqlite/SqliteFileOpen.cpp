#include "SqliteFileOpen.h"

#include "SqliteErrors.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace {

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

[[noreturn]] void refuse(const QString &database, const QString &why)
{
    SqliteErrors::raise(SqliteErrors::make(
        Ado::E_FAIL, 4060, QStringLiteral("42000"),
        QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio de sesión: %2")
            .arg(database, why)));
}

} // namespace

namespace SqliteFileOpen {

sqlite3 *open(const QString &database, const QString &path, int busyMilliseconds)
{
    const QFileInfo file(path);
    if (!file.isFile())
        refuse(database, QStringLiteral("no existe el archivo %1.").arg(path));
    // SQLite would take an empty file for a new database and write one into it.
    if (file.size() == 0)
        refuse(database,
               QStringLiteral("el archivo %1 está vacío (0 bytes); no es una base de datos.").arg(path));
    // Another process's checkpoint or recovery can hold the file for a moment. The busy timeout
    // covers most of it; what the engine reports busy at once is tried again until the same time
    // has passed, as clients of a server retry a busy database.
    QElapsedTimer clock;
    clock.start();
    int pause = 20;
    sqlite3 *db = nullptr;
    int rc = SQLITE_OK;
    for (;;) {
        // One thread uses a connection: the engine need not lock around every call.
        rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            // Before the first statement: every read of the file may meet another process's lock.
            sqlite3_busy_timeout(db, busyMilliseconds);
            // Checks that the file is a database before anything else relies on it.
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK || !isBusy(rc) || clock.elapsed() + pause > busyMilliseconds)
            break;
        sqlite3_close_v2(db);
        db = nullptr;
        QThread::msleep(pause);
        pause = qMin(pause * 2, 500);
    }
    if (rc == SQLITE_OK)
        return db;
    ProviderError e = SqliteErrors::fromDatabase(db, rc);
    sqlite3_close_v2(db);
    if ((rc & 0xff) == SQLITE_NOTADB)
        refuse(database,
               QStringLiteral("el archivo %1 no es una base de datos (está dañado o es de otro tipo).")
                   .arg(path));
    e.number = Ado::E_FAIL;
    e.nativeError = 4060;
    e.sqlState = QStringLiteral("42000");
    e.description = QStringLiteral("No se puede abrir la base de datos \"%1\" (%2): %3")
                        .arg(database, path, e.description);
    SqliteErrors::raise(e);
}

} // namespace SqliteFileOpen
