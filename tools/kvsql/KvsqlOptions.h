#pragma once

#include <QString>
#include <QStringList>

// What kvsql was asked to do, read from its arguments.
struct KvsqlOptions
{
    QString server;
    QString database;
    QString user;
    QString password;
    QString statement; // from the arguments; empty: read the file or standard input
    QString inputFile;
    bool csv = false;
    bool native = false; // the text is in SQLite's own dialect and runs as it stands
    bool create = false; // create the embedded database file when missing
    bool help = false;
    QString error; // why the arguments cannot be used

    static KvsqlOptions parse(const QStringList &arguments);
    // The tool's own connection line: "@Server=...;@DbName=...;@Usuario=...;@Password=..."
    // (keys without regard to case, the "@" optional, items without "=" ignored).
    bool readConnectionLine(const QString &line);
    // As the database object builds it for SQL Server.
    QString connectionString() const;
    // The server as the start-up keeps it: after the first "/", before the first ":".
    static QString serverName(const QString &server);
    static QString usage();
};
