/*
 * Keeps the application folder given at start-up with forward slashes, falling back to the program
 * folder while none is set.
 */
#include "TkAppHost.h"

#include "ProgramFolder.h"
#include "TkFunctions.h"

void TkAppHost::SetAppPath(const QString &directory)
{
    // The suite hands over Windows-style paths too.
    m_appPath = directory.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString TkAppHost::AppPath() const
{
    return m_appPath.isEmpty() ? ProgramFolder::path() : TkFunctions::EnsureTrailingSeparator(m_appPath);
}
