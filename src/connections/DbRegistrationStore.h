#pragma once

#include "RegistrationStore.h"

class Session;

// The registration's database work on the session's shared database object.
class DbRegistrationStore : public RegistrationStore
{
public:
    explicit DbRegistrationStore(Session &session) : m_session(session) {}

    bool existeBaseDeDatos(const QString &servidor, const QString &dbName, const QString &usuario,
                           const QString &password, const QString &proveedor) override;
    bool connectionOpen() override;
    void closeConnection() override;
    void login(const QString &servidor, const QString &usuario, const QString &password,
               const QString &dbName) override;
    bool loggedIn() override;

private:
    // The shared object is created on first use, so it is asked for at each call, never kept.
    Session &m_session;
};
