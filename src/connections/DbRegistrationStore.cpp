/*
 * Runs the login window's database tests on the shared connection of the session's database
 * object, which is fetched again at each call. existeBaseDeDatos opens a test connection from a
 * connection string and then closes it. login copies the server, user, password and database into
 * the object and opens it, and loggedIn checks the result.
 */
#include "DbRegistrationStore.h"

#include "DB_Dll.h"
#include "Session.h"
#include "StepRunner.h"

bool DbRegistrationStore::existeBaseDeDatos(const QString &servidor, const QString &dbName,
                                            const QString &usuario, const QString &password,
                                            const QString &proveedor)
{
    Connection &cnn = m_session.gDB().gCnn();
    bool result = true;
    // A failed step makes the answer false, but the runner still moves on to the next step, so the
    // connection is closed after a failed open.
    StepRunner steps([&](const Failure &) {
        result = false;
        return StepOutcome::Next;
    });
    const QString cs = QStringLiteral("PROVIDER=") + proveedor + QStringLiteral(";") +
                       QStringLiteral("Server=") + servidor + QStringLiteral(";") +
                       QStringLiteral("Database =") + dbName + QStringLiteral(";") + QStringLiteral("UId=") +
                       usuario + QStringLiteral(";") + QStringLiteral("Pwd=") + password +
                       QStringLiteral(";");
    // A connection that is already open is closed first, so the test starts from a closed
    // connection.
    steps.run([&] {
        if (cnn.isOpen())
            cnn.close();
    });
    steps.run([&] { cnn.open(cs, QString(), QString(), -1); });
    steps.run([&] {
        if (cnn.isOpen())
            cnn.close();
    });
    return result;
}

bool DbRegistrationStore::connectionOpen()
{
    return m_session.gDB().gCnn().isOpen();
}

void DbRegistrationStore::closeConnection()
{
    m_session.gDB().gCnn().close();
}

void DbRegistrationStore::login(const QString &servidor, const QString &usuario, const QString &password,
                                const QString &dbName)
{
    DB_Dll &db = m_session.gDB();
    db.gServidor = servidor;
    db.gUsuario = usuario;
    db.gUserPassWord = password;
    db.gDBName = dbName;
    db.OpenServerADODB(false, 3, QString(), true, true);
}

bool DbRegistrationStore::loggedIn()
{
    DB_Dll &db = m_session.gDB();
    // Both must hold, because the flag alone can stay set after a failed open.
    return db.gOpenFlag && db.gCnn().isOpen();
}
