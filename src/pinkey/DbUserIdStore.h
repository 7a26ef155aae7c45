#pragma once

#include "UserIdStore.h"

class DB_Dll;

// The user's ID read from TA_USUARIOS on the main connection.
class DbUserIdStore : public UserIdStore
{
public:
    explicit DbUserIdStore(DB_Dll &db) : m_db(db) {}
    QString userId(const QString &nombre) override;

private:
    DB_Dll &m_db;
};
