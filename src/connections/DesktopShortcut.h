#pragma once

#include <QString>
#include <QStringList>

// A shortcut to a program on the user's desktop: a freedesktop desktop entry ("Quolder.desktop"),
// marked executable so that file managers offer to launch it.
class DesktopShortcut
{
public:
    static constexpr const char *FileName = "Quolder.desktop";
    static constexpr const char *Name = "Quolder";

    QString program;
    QStringList arguments;
    // "NAME=value" settings the program is started with (through env), e.g. its program folder.
    QStringList environment;
    QString icon; // a file path or an icon theme name

    // The user's desktop folder (the XDG desktop directory), ~/Desktop when none is configured.
    static QString desktopFolder();
    // Writes the icon that ships with the program into the program folder when it is missing and
    // returns its path; a theme icon name when it cannot be written.
    static QString installIcon(const QString &programFolder, const QString &executableName);

    // One argument of the Exec key, quoted where the desktop entry rules require it.
    static QString execArgument(const QString &argument);
    // The whole desktop entry.
    QString entryText() const;
    // Writes the entry into `folder` (created when missing); false with `error` set on failure.
    bool save(const QString &folder, QString *error) const;
};
