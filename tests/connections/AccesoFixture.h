#pragma once

// A program folder in a temporary directory, a session on it with a scripted operator, and the
// login window's seams: a terminator that throws instead of ending the test.
#include "BasesWriter.h"
#include "Failure.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "frmAcceso.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

struct AccesoFixture
{
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<Session> session;
    int terminations = 0;

    AccesoFixture()
    {
        qputenv("CLAVESAUTORIZA_HOME", dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", dir.path().toUtf8());
        qputenv("temp", dir.path().toUtf8());
        qputenv("tmp", dir.path().toUtf8());
        session = std::make_unique<Session>(op);
        session->setProgramFolder(dir.path() + QLatin1Char('/'));
        session->setExecutableName(QStringLiteral("ClavesAutoriza"));
    }

    ProcessTerminator terminator()
    {
        return [this] {
            ++terminations;
            throw ApplicationTerminated{};
        };
    }

    std::unique_ptr<frmAcceso> window() { return std::make_unique<frmAcceso>(*session, terminator()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An empty database of the embedded engine (an empty file is refused as no database).
    void createDatabase(const QString &name) const
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path(name + QStringLiteral(".db"))).constData(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};
