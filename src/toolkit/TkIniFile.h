#pragma once

#include <QString>

class TkAppHost;

// Reads values of the suite's INI files (Windows-1252, written on Windows machines).
class TkIniFile
{
public:
    // Bare file names are looked up in the host's application folder, or in the program folder
    // when no host is given.
    explicit TkIniFile(const TkAppHost *host = nullptr) : m_host(host) {}

    // The value of key in [section], trimmed; the default when the file, the section or the key is
    // missing. File name, section and key match without regard to letter case; lines starting
    // with ";" are comments. A file name with a folder ("/" or "\") is used as given.
    QString ReadIniValue(const QString &file, const QString &section, const QString &key,
                         const QString &defaultValue = {}) const;

private:
    QString resolve(const QString &file) const;

    const TkAppHost *m_host;
};
