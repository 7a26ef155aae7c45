/*
 * Finds one key of one section in an INI-style text file by scanning its lines in order and
 * returning the first match. resolve maps the name to a path, ignoring letter case, in the given
 * folder or in the host's application folder. ReadIniValue reads the lines through TextFile and
 * returns the default whenever anything is absent.
 */
#include "TkIniFile.h"

#include "ProgramFolder.h"
#include "TextFile.h"
#include "TkAppHost.h"

#include <QFileInfo>

QString TkIniFile::resolve(const QString &file) const
{
    // Backslashes become slashes first, so "conf\App.ini" counts as having a folder and is split
    // into "conf" and "App.ini".
    const QString name = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return TextFile::findCaseInsensitive(info.path(), info.fileName());
    }
    const QString folder = m_host ? m_host->AppPath() : ProgramFolder::path();
    return TextFile::findCaseInsensitive(folder, name);
}

QString TkIniFile::ReadIniValue(const QString &file, const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    if (file.trimmed().isEmpty())
        return defaultValue;
    const auto lines = TextFile::readLines(resolve(file.trimmed()));
    if (!lines)
        return defaultValue;

    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    bool inSection = false;
    for (const QString &raw : *lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = int(line.indexOf(QLatin1Char(']')));
            // A header without "]" takes the rest of the line, so "[Main" names section Main.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // Keys before any header never match. The first "=" splits the line, so "x = a=b" yields
        // "a=b".
        const int equals = int(line.indexOf(QLatin1Char('=')));
        if (equals < 0 || line.left(equals).trimmed().compare(wantedKey, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // A value written between double quotes is read without them, as Windows does.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}
