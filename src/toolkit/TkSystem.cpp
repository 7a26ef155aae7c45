/*
 * Answers questions about the workstation and its user from Qt, the environment and the password
 * database, each function standing alone.
 */
#include "TkSystem.h"

#include "TkFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

QString TkSystem::ComputerName()
{
    return QSysInfo::machineHostName();
}

QString TkSystem::LoginName()
{
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    // Only when both variables are unset or blank does it ask the password database, by effective
    // user id.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return {};
}

QString TkSystem::DefaultDirectory()
{
    const QStringList candidates = {QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
                                    QDir::homePath(), QDir::tempPath()};
    for (const QString &folder : candidates) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        if (QFileInfo(folder).isWritable())
            return TkFunctions::EnsureTrailingSeparator(folder);
    }
    // Reached when no candidate could be created and written; the temporary folder is then
    // returned unchecked.
    return TkFunctions::EnsureTrailingSeparator(QDir::tempPath());
}
