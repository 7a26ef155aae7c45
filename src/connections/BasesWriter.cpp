/*
 * Turns connections into lines of the connection list and appends them to the file, after checking
 * that each value would read back unchanged. refusal holds the checks and canWrite wraps it. field
 * quotes a value that holds a comma, and line joins the five fields and encodes them. append
 * writes one such line at the end of the file.
 */
#include "BasesWriter.h"

#include "TextFile.h"

#include <QFile>

bool BasesWriter::canWrite(const QString &value)
{
    return refusal(value).isEmpty();
}

QString BasesWriter::refusal(const QString &value)
{
    const QString v = value.trimmed();
    // The checks run in order and the first match gives the reason, so "\"a,b" reports the leading
    // quote, not the mix of comma and quote.
    if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
        return QStringLiteral("contiene un salto de línea");
    if (v.startsWith(QLatin1Char('"')))
        return QStringLiteral("empieza con comillas");
    if (v.contains(QLatin1Char(',')) && v.contains(QLatin1Char('"')))
        return QStringLiteral("contiene a la vez comas y comillas");
    // Encodes and decodes the value again; a character the file encoding lacks comes back changed,
    // so the value is refused.
    if (TextFile::decode(TextFile::encode(v)) != v)
        return QStringLiteral("contiene caracteres que BASES.TXT no puede guardar");
    return {};
}

bool BasesWriter::canWrite(const ConexionRegistrada &c)
{
    return canWrite(c.Nombre) && canWrite(c.Dbname) && canWrite(c.Usuario) && canWrite(c.Password) &&
           canWrite(c.Servidor);
}

QString BasesWriter::field(const QString &value)
{
    const QString v = value.trimmed();
    // Example: a,b becomes "a,b", which BasesReader reads back as a,b.
    if (v.contains(QLatin1Char(',')))
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

QByteArray BasesWriter::line(const ConexionRegistrada &c)
{
    const QString text = field(c.Nombre) + QLatin1Char(',') + field(c.Dbname) + QLatin1Char(',') +
                         field(c.Usuario) + QLatin1Char(',') + field(c.Password) + QLatin1Char(',') +
                         field(c.Servidor);
    return TextFile::encode(text) + "\r\n";
}

QByteArray BasesWriter::write(const QList<ConexionRegistrada> &list)
{
    QByteArray bytes;
    for (const ConexionRegistrada &c : list)
        bytes += line(c);
    return bytes;
}

bool BasesWriter::append(const QString &path, const ConexionRegistrada &c)
{
    if (!canWrite(c))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = line(c);
    // Reads the last byte so that a file without a final line end gets CR LF first; an empty file
    // gets none.
    if (f.size() > 0) {
        if (!f.seek(f.size() - 1))
            return false;
        const QByteArray last = f.read(1);
        if (last != "\n" && last != "\r")
            bytes.prepend("\r\n");
    }
    if (!f.seek(f.size()))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}
