/*
 * Sets up, for one test, a temporary program folder with two SQLite databases and a fresh Session
 * to open them. The constructor turns on Qt's standard-path test mode and points both environment
 * folders at the temporary directory before the Session is made. openBoth builds each file with
 * createDatabase, from schema() plus a test's extra rows, then opens the session's two connections
 * through open(). scalar() reads one value straight from a file, so tests can check what the
 * program wrote without going through it. Each fixture owns its directory, so the files go with
 * it.
 */
#pragma once

#include "DB_Dll.h"
#include "ScriptedOperator.h"
#include "Session.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

// A temporary program folder holding two small SQLite databases, "fixture" (the shared connection)
// and "estadisticas" (the statistics connection), and a fresh session on them.
class ShellFixture
{
public:
    ShellFixture()
    {
        // Test mode keeps standard locations apart from the user's real folders while tests run.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("CLAVESAUTORIZA_HOME", dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", dir.path().toUtf8());
        session = std::make_unique<Session>(op);
        session->setExecutableName(QStringLiteral("ClavesAutoriza"));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Creates the database file with the suite's tables and runs the extra statements on it.
    static QStringList schema()
    {
        // Clave and Nombre use COLLATE NOCASE, so SQLite comparisons on those columns ignore ASCII
        // case.
        return {
            "CREATE TABLE TA_CONFIGURACION (ID INTEGER PRIMARY KEY, Clave TEXT COLLATE NOCASE, Valor TEXT, "
            "ValorAux TEXT, Grupo TEXT, PoliticaNegocio INTEGER)",
            "CREATE TABLE ta_usuarios (ID INTEGER PRIMARY KEY, Nombre TEXT COLLATE NOCASE, UNegocio TEXT, "
            "verproforma INTEGER, Administrador INTEGER)",
            "CREATE TABLE AUX_ERR (ID INTEGER PRIMARY KEY, Proceso TEXT, fecha TEXT, Error INTEGER, "
            "Descripcion TEXT, SQL TEXT, PC TEXT, Usuario TEXT)",
            "CREATE TABLE CONTROL_ACCESO (ID INTEGER PRIMARY KEY, Maquina TEXT, Usuario TEXT, Formulario "
            "TEXT, "
            "Tarea TEXT, Ingreso TEXT, EGRESO TEXT, NombreUsuario TEXT)",
            "CREATE TABLE ARTICULOS (Codigo TEXT PRIMARY KEY, Nombre TEXT)",
        };
    }

    // Returns false if the file cannot be opened or any statement fails; a failed statement is
    // logged and the rest still run, COMMIT included.
    bool createDatabase(const QString &name, const QStringList &extra = {}) const
    {
        sqlite3 *db = nullptr;
        // encodeName gives the path in the file system's encoding for sqlite3_open.
        if (sqlite3_open(QFile::encodeName(path(name + ".db")).constData(), &db) != SQLITE_OK)
            return false;
        bool ok = true;
        // One transaction: one sync of the file instead of one per statement.
        for (const QString &sql : QStringList{"BEGIN"} + schema() + extra + QStringList{"COMMIT"}) {
            char *error = nullptr;
            if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
                qWarning("fixture: %s: %s", qPrintable(sql), error);
                sqlite3_free(error);
                ok = false;
            }
        }
        sqlite3_close(db);
        return ok;
    }

    // A single value read straight from a database file, bypassing the program's layers.
    QVariant scalar(const QString &name, const QString &sql) const
    {
        sqlite3 *db = nullptr;
        QVariant result;
        if (sqlite3_open(QFile::encodeName(path(name + ".db")).constData(), &db) != SQLITE_OK)
            return result;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER:
                result = qint64(sqlite3_column_int64(stmt, 0));
                break;
            case SQLITE_NULL:
                break;
            default:
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            }
        }
        // Also reached when preparing failed; sqlite3_finalize on a null statement does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

    static void open(DB_Dll &db, const QString &name)
    {
        db.gServidor = QStringLiteral("SQLITE");
        db.gDBName = name;
        db.gUsuario = QStringLiteral("ana");
        db.gUserPassWord = QStringLiteral("x");
        db.OpenServerADODB(false, 3, QString(), false, false);
    }

    // Both databases created (with the extra statements) and both connections open.
    bool openBoth(const QStringList &fixtureRows = {}, const QStringList &estadisticasRows = {})
    {
        // Short-circuits, so the statistics file is not created when the main one fails.
        if (!createDatabase(QStringLiteral("fixture"), fixtureRows) ||
            !createDatabase(QStringLiteral("estadisticas"), estadisticasRows))
            return false;
        open(session->gDB(), QStringLiteral("fixture"));
        open(session->gCnnEstadisticas(), QStringLiteral("estadisticas"));
        // True only when both connections report open.
        return session->gDB().gOpenFlag && session->gCnnEstadisticas().gOpenFlag;
    }

    // Declared first, so it is destroyed last, after the session that works in it.
    QTemporaryDir dir;
    ScriptedOperator op;
    // Declared last, so it is destroyed first, while the operator it was given and the directory
    // still exist.
    std::unique_ptr<Session> session;
};
