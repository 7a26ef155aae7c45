#pragma once

#include "DB_Dll.h"
#include "FakeProvider.h"
#include "ScriptedOperator.h"

#include <QTemporaryDir>
#include <memory>

// A database object on the recording provider, opened as a SQL Server (or Oracle) connection,
// with its log in a temporary folder and a terminator that throws instead of ending the process.
struct FakeDbFixture
{
    ScriptedOperator op;
    std::shared_ptr<FakeDatabase> fake = std::make_shared<FakeDatabase>();
    DB_Dll db{op, fakeFactory(fake)};
    QTemporaryDir folder;

    explicit FakeDbFixture(bool oracle = false)
    {
        db.setProgramFolder(folder.path());
        db.setExecutableName(QStringLiteral("ClavesAutoriza"));
        db.setTerminator([] { throw ApplicationTerminated{}; });
        db.gServidor = oracle ? QStringLiteral("#ORA") : QStringLiteral("SRV");
        db.gDBName = QStringLiteral("DB");
        db.gUsuario = QStringLiteral("u");
        db.gUserPassWord = QStringLiteral("p");
        db.OpenServerADODB(false, 3, QString(), false);
        db.gEsAdmin = true;
        fake->log.clear();
        fake->executed.clear();
    }
    // The statements the engine received, trimmed.
    QStringList statements() const
    {
        QStringList out;
        for (const QString &e : fake->events(QStringLiteral("EXEC ")))
            out.append(e.mid(5).trimmed());
        return out;
    }
    QString lastStatement() const
    {
        return fake->events(QStringLiteral("EXEC "))
            .value(fake->events(QStringLiteral("EXEC ")).size() - 1)
            .mid(5);
    }
};
