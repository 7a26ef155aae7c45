#pragma once

#include <QString>

// The application's own folder as the start-up gives it to the toolkit. Until it is given, the
// toolkit uses the program folder (ProgramFolder::path()).
class TkAppHost
{
public:
    // Given once at start-up. An empty path goes back to the program folder.
    void SetAppPath(const QString &directory);
    // The application folder ending in "/".
    QString AppPath() const;

private:
    QString m_appPath;
};
