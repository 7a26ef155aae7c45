#pragma once

#include "ConexionRegistrada.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writes the connection list "BASES.TXT": one connection per line, the five values trimmed and
// separated by commas, the line ended by CR LF, in Windows-1252. A value is quoted only when it
// holds a comma, so BasesReader gives every writable value back unchanged and a list it read from
// such lines is written back byte for byte.
class BasesWriter
{
public:
    // True when the trimmed value survives a write and a read: no line break, no character outside
    // Windows-1252, no leading double quote, and no double quote at all when it holds a comma
    // (the format has no way to escape one).
    static bool canWrite(const QString &value);
    // Why the trimmed value cannot be written ("contiene a la vez comas y comillas", ...); "" when it can.
    static QString refusal(const QString &value);
    static bool canWrite(const ConexionRegistrada &c);

    // The line of one connection (trimmed values), CR LF included.
    static QByteArray line(const ConexionRegistrada &c);
    // The lines of a whole list.
    static QByteArray write(const QList<ConexionRegistrada> &list);

    // Appends one line to the file, creating it when missing. When the file does not end with a
    // line end, one is put first, so the new line never runs into the last one. False when the
    // connection cannot be written faithfully (see canWrite) or the file cannot be written.
    static bool append(const QString &path, const ConexionRegistrada &c);

private:
    static QString field(const QString &value);
};
