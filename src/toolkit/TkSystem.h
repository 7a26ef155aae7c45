#pragma once

#include <QString>

// Facts about this workstation and its user.
class TkSystem
{
public:
    // This workstation's host name.
    static QString ComputerName();
    // The logged-in user's login name (USER, then LOGNAME, then the password database).
    static QString LoginName();
    // A directory the user can write, created when missing: the application's local data folder,
    // else the home folder, else the temporary folder. Ends in "/".
    static QString DefaultDirectory();
};
