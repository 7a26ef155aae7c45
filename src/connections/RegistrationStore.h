#pragma once

#include <QString>

// What the login window's registration asks of the database: a test connection with the
// database's own name as user and password, and else a login with the typed user on the shared
// connection. Failures are thrown as Failure, as the database object throws them: the window's
// steps decide which ones it passes over.
class RegistrationStore
{
public:
    virtual ~RegistrationStore() = default;

    // True when a connection string of `proveedor` opens: an existing database that accepts these
    // credentials. Any failure gives false; the shared connection is left closed.
    virtual bool existeBaseDeDatos(const QString &servidor, const QString &dbName, const QString &usuario,
                                   const QString &password, const QString &proveedor) = 0;

    // The shared connection.
    virtual bool connectionOpen() = 0;
    virtual void closeConnection() = 0;

    // Logs in on the shared connection with these parameters, as the start-up does (the database
    // object's own dialogs may ask the operator to retry).
    virtual void login(const QString &servidor, const QString &usuario, const QString &password,
                       const QString &dbName) = 0;
    // True when the login left the connection open. The object's flag alone is not trusted: a
    // failure without diagnostics can leave it set.
    virtual bool loggedIn() = 0;
};
