/*
 * Works out the suite's folder from the environment variable, or else the executable's folder ("."
 * without an application object), and finds files there regardless of letter case.
 */
#include "ProgramFolder.h"

#include "TextFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ProgramFolder {

QString path()
{
    QString folder = qEnvironmentVariable(EnvironmentVariable).trimmed();
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
    // The trailing slash lets callers append a file name directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString file(const QString &name)
{
    return TextFile::findCaseInsensitive(path(), name);
}

QString executableName()
{
    const QString app = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QFileInfo(app).completeBaseName();
}

} // namespace ProgramFolder
