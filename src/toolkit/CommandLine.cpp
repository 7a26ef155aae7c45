/*
 * Reads and writes the suite's command line of "key=value" items separated by ";". value finds a
 * whole key without regard to letter case and cuts its value up to the next ";", and parse reads
 * each known key with it. build writes the line for a connection, and NombreServidor strips an
 * instance path and a port from a server name.
 */
#include "CommandLine.h"

namespace CommandLine {

QString value(const QString &text, const QString &key, bool *found)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(key, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // A whole key is followed by blanks and "=", or by ";" or the end of the text.
        qsizetype after = at + key.size();
        qsizetype p = after;
        while (p < text.size() && text.at(p) == QLatin1Char(' '))
            ++p;
        // Example: in "@UsuarioLogeado=ana" the key "@Usuario" is followed by "L", so the search
        // resumes one character further on.
        if (p >= text.size() || text.at(p) == QLatin1Char('=') || text.at(p) == QLatin1Char(';')) {
            if (found)
                *found = true;
            const qsizetype end = text.indexOf(QLatin1Char(';'), after);
            QString raw = end < 0 ? text.mid(after) : text.mid(after, end - after);
            // raw starts right after the key, so it holds the "=" and the blanks; every "=" is
            // removed, including one inside the value itself.
            raw.remove(QLatin1Char('='));
            return raw.trimmed();
        }
        from = at + 1;
    }
    if (found)
        *found = false;
    return {};
}

CommandLineValues parse(const QString &text)
{
    CommandLineValues v;
    v.parametroAdicional = value(text, QStringLiteral("@ParametroAdicional"));
    v.menu = value(text, QStringLiteral("@Menu"));
    v.server = value(text, QStringLiteral("@Server"));
    v.dbName = value(text, QStringLiteral("@DbName"));
    v.usuario = value(text, QStringLiteral("@Usuario"));
    v.password = value(text, QStringLiteral("@Password"));
    v.usuarioLogeado = value(text, QStringLiteral("@UsuarioLogeado"));
    bool hasCaja = false;
    const QString caja = value(text, QStringLiteral("@Caja"), &hasCaja);
    // A present @Caja with an empty value gives an empty text; only a missing key gives "1".
    v.caja = hasCaja ? caja : QStringLiteral("1");
    return v;
}

QString build(const QString &server, const QString &dbName, const QString &usuario, const QString &password)
{
    // The blanks after each "=" are trimmed away by value, so parse reads back the four values as
    // given here, unless one of them contains ";" or "=".
    return QStringLiteral("@server=") + server + QStringLiteral("; @dbname= ") + dbName +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;vexa@");
}

} // namespace CommandLine

QString NombreServidor(const QString &servidor)
{
    QString s = servidor;
    // Example "a/b:1433": the text after the first "/" is "b:1433", and cutting at the first ":"
    // gives "b"; a name with neither character is returned unchanged.
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        s = s.mid(slash + 1);
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        s = s.left(colon);
    return s;
}
