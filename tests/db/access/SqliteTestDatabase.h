#pragma once

#include "Connection.h"
#include "Recordset.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// A temporary data folder holding empty database files, with the environment pointed at it.
class SqliteTestDatabase
{
public:
    SqliteTestDatabase()
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(m_dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(m_dir.path()));
    }

    QString folder() const { return m_dir.path(); }

    // Creates an empty database file "<name>.db".
    void create(const QString &name = QStringLiteral("PRUEBA")) const
    {
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(m_dir.filePath(name + QStringLiteral(".db")));
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // The connection string the database object builds for a server and database.
    static QString connectionString(const QString &database = QStringLiteral("PRUEBA"),
                                    const QString &server = QStringLiteral("SQLITE"))
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=sa;Pwd=secreto;")
            .arg(server, database);
    }

    // Runs statements on an open connection, failing the test on any failure.
    static void run(Connection &c, const QString &sql)
    {
        try {
            c.execute(sql);
        } catch (const Failure &f) {
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, f.description())));
        }
    }

    // The number of a failure of `step`, 0 when it succeeds.
    template <class F> static qint32 failureOf(F step)
    {
        try {
            step();
        } catch (const Failure &f) {
            return f.number();
        }
        return 0;
    }

private:
    QTemporaryDir m_dir;
};
