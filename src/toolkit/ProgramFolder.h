#pragma once

#include <QString>

// The folder where the suite keeps its files: definitions, connection list, logs, skins and the
// sibling programs. It is the executable's folder unless CLAVESAUTORIZA_HOME names another.
namespace ProgramFolder {

inline constexpr const char *EnvironmentVariable = "CLAVESAUTORIZA_HOME";

// The folder, ending in "/".
QString path();
// The path of a file of the program folder, found without regard to letter case.
QString file(const QString &name);
// The executable's name without folder and extension.
QString executableName();

} // namespace ProgramFolder
