#pragma once

#include <QString>

// Where the PIN key window finds the ID of the logged-in user, which goes into every key.
class UserIdStore
{
public:
    virtual ~UserIdStore() = default;

    // The ID in TA_USUARIOS of the user named `nombre`, as text; empty when there is none. A
    // failure is handled inside, as the database object handles it (the operator is told).
    virtual QString userId(const QString &nombre) = 0;
};
