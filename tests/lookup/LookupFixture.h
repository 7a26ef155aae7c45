/*
 * Builds a throwaway SQLite database file in a temporary folder, points both program environment
 * variables at that folder and opens the file through a DB_Dll as user jefe. create() must succeed
 * before services() is called, since services() dereferences db. The services it returns read
 * configuration from the fixture's map and record program launches and reported errors in its
 * lists, for the tests to inspect.
 */
#pragma once

#include "DB_Dll.h"
#include "DbLookupStore.h"
#include "LookupServices.h"
#include "ScriptedOperator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

// A small demo database in a temporary program folder, opened through the database object.
struct LookupFixture
{
    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // folder.
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;
    QMap<QString, QString> config; // configuration keys; a missing key reads " "
    QStringList launched;          // programs started through the launcher
    QStringList errors;            // routines that reported an error

    // Ends with a slash, ready for a file name to be appended.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // Runs one statement with no callback and discards any error text; only success is reported.
    static bool exec(sqlite3 *db, const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // A manyRows above zero adds MA_MUCHAS with that many rows. Returns false on any failed step,
    // otherwise whether the database object ended up open.
    bool create(int manyRows = 0)
    {
        if (!dir.isValid())
            return false;
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        sqlite3 *s = nullptr;
        if (sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("demo.db"))).constData(), &s) !=
            SQLITE_OK)
            return false;
        // The rows give the lookups a lower-case description, a NULL balance, a quote inside a
        // description, and a date with and without a time part.
        bool ok =
            exec(s, "CREATE TABLE MA_CUENTAS (Codigo VARCHAR(10), Descripcion VARCHAR(100), Saldo "
                    "NUMERIC(18,4))") &&
            exec(s, "INSERT INTO MA_CUENTAS VALUES ('110', 'Caja', 10), ('111', 'caja chica', 2), ('120', "
                    "'Bancos', 0),"
                    " ('210', 'Proveedores', NULL), ('300', 'Capital', 1), ('410', 'Ventas', 5)") &&
            exec(s, "CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30), Administrador VARCHAR(2))") &&
            exec(s, "INSERT INTO TA_USUARIOS VALUES ('jefe', '1'), ('cajero', '0'), ('supervisor', '1')") &&
            exec(s, "CREATE TABLE VT_MA_ARTICULOS (IDARTICULO VARCHAR(15), DESCRIPCION VARCHAR(60),"
                    " PUNTOPEDIDO NUMERIC(18,4), Stock NUMERIC(18,4), SUSPENDIDO INT)") &&
            exec(
                s,
                "INSERT INTO VT_MA_ARTICULOS VALUES ('A1', 'Tornillo', 0, 5, 0), ('A2', 'Tuerca', 10, 11, 0),"
                " ('A3', 'Arandela', 10, 3, 0), ('A4', 'Clavo O''Brien', 10, 10, 0)") &&
            exec(s, "CREATE TABLE MA_FECHAS (Alta datetime, Cierre datetime)") &&
            exec(s, "INSERT INTO MA_FECHAS VALUES ('2024-01-02 00:00:00', '2024-01-02 08:30:00')") &&
            exec(s, "CREATE TABLE V_MV_FALTANTES (FechaHora TEXT, IdArticulo VARCHAR(25), Descripcion "
                    "VARCHAR(60),"
                    " Usuario VARCHAR(30))");
        if (ok && manyRows > 0) {
            // One transaction around all the inserts, so thousands of rows go in quickly.
            ok = exec(s, "CREATE TABLE MA_MUCHAS (Codigo VARCHAR(10), Descripcion VARCHAR(60), Importe "
                         "NUMERIC(18,4))") &&
                 exec(s, "BEGIN");
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(s, "INSERT INTO MA_MUCHAS VALUES (?, ?, ?)", -1, &st, nullptr);
            for (int i = 0; i < manyRows && ok; ++i) {
                // Codes are zero-padded to seven digits, so 42 becomes 0000042 and text order
                // matches number order.
                const QByteArray code = QByteArray::number(i).rightJustified(7, '0');
                // The description number is (i * 7919) % manyRows, so descriptions do not follow
                // code order: with 10 rows, row 1 gets 9, row 2 gets 8.
                const QByteArray text = "Cuenta numero " + QByteArray::number((i * 7919) % manyRows);
                sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, text.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 3, i * 1.5);
                ok = sqlite3_step(st) == SQLITE_DONE;
                // Reset lets the same prepared statement take the next row's bindings.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            // COMMIT runs only when BEGIN and every insert succeeded.
            ok = ok && exec(s, "COMMIT");
        }
        // Closed before the database object opens the same file.
        sqlite3_close(s);
        if (!ok)
            return false;
        db = std::make_unique<DB_Dll>(op);
        db->setProgramFolder(dir.path());
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("demo");
        db->gUsuario = QStringLiteral("jefe");
        db->OpenServerADODB(false, 3, QString(), false);
        return db->gOpenFlag;
    }

    LookupServices services()
    {
        LookupServices s;
        s.store = std::make_shared<DbLookupStore>(*db);
        s.op = &op;
        // The key is upper-cased before the lookup, so config entries must be stored in upper
        // case; a missing key reads as one blank.
        s.cfg = [this](const QString &key) { return config.value(key.toUpper(), QStringLiteral(" ")); };
        // Each reported error only records its routine name and answers Cancel.
        s.avisoOperador = [this](const Failure &, const QString &rutina) {
            errors.append(rutina);
            return int(MsgBox::Cancel);
        };
        // Each launch is recorded as program|parameter; nothing is started.
        s.menuExes = [this](const QString &programa, QString &parametro) {
            launched.append(programa + QLatin1Char('|') + parametro);
        };
        s.programFolder = folder();
        return s;
    }
};
