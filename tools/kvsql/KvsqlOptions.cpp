/*
 * Turns kvsql's argument list into a KvsqlOptions. Flags and -i are read first, the first
 * remaining argument becomes the connection line, and the rest becomes the statement. Problems are
 * reported in the error field instead of being thrown, and parsing stops at the first bad
 * argument. connectionString and serverName build what the database layer expects from the fields
 * that readConnectionLine filled.
 */
#include "KvsqlOptions.h"

KvsqlOptions KvsqlOptions::parse(const QStringList &arguments)
{
    KvsqlOptions o;
    QStringList positional;
    // Starts at 1 to skip the program name, which QCoreApplication::arguments() puts first.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            o.help = true;
        else if (a == QLatin1String("--csv"))
            o.csv = true;
        else if (a == QLatin1String("--native"))
            o.native = true;
        else if (a == QLatin1String("--create"))
            o.create = true;
        else if (a == QLatin1String("-i") || a == QLatin1String("--input")) {
            // An -i or --input at the very end, with no file after it, is an error.
            if (++i >= arguments.size()) {
                o.error = QStringLiteral("falta el archivo después de %1").arg(a);
                return o;
            }
            o.inputFile = arguments.at(i);
        } else if (a.startsWith(QLatin1String("--"))) {
            o.error = QStringLiteral("opción desconocida: %1").arg(a);
            return o;
        } else {
            positional << a;
        }
    }
    // Help is answered even without a connection line, but an error found earlier in the loop has
    // already returned.
    if (o.help)
        return o;
    if (positional.isEmpty()) {
        o.error = QStringLiteral("falta la línea de conexión");
        return o;
    }
    // readConnectionLine sets error itself when it fails.
    if (!o.readConnectionLine(positional.takeFirst()))
        return o;
    // The remaining words are joined with spaces, so kvsql "<line>" SELECT 1 runs "SELECT 1"; with
    // neither a statement nor a file, the text comes from standard input.
    o.statement = positional.join(QLatin1Char(' '));
    if (!o.statement.isEmpty() && !o.inputFile.isEmpty())
        o.error = QStringLiteral("indique la sentencia o el archivo, no los dos");
    return o;
}

bool KvsqlOptions::readConnectionLine(const QString &line)
{
    // Items are split on ';', so no value can hold a ';'. Each value is everything after the first
    // '=', so "@Password=a=b" gives "a=b". A repeated key overrides the earlier one, and unknown
    // keys are ignored.
    for (const QString &item : line.split(QLatin1Char(';'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = item.left(eq).trimmed();
        if (key.startsWith(QLatin1Char('@')))
            key.remove(0, 1);
        const QString value = item.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Server"), Qt::CaseInsensitive) == 0)
            server = serverName(value);
        else if (key.compare(QLatin1String("DbName"), Qt::CaseInsensitive) == 0)
            database = value;
        else if (key.compare(QLatin1String("Usuario"), Qt::CaseInsensitive) == 0)
            user = value;
        else if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            password = value;
    }
    // The user and password may stay empty; only the server and database are required.
    if (server.isEmpty() || database.isEmpty()) {
        error = QStringLiteral("la línea de conexión debe nombrar @Server y @DbName");
        return false;
    }
    return true;
}

QString KvsqlOptions::connectionString() const
{
    // The values are inserted as they stand, with no quoting.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%3;Pwd=%4;")
        .arg(server, database, user, password);
}

QString KvsqlOptions::serverName(const QString &server)
{
    // For example, "tcp/HOST:1433" becomes "HOST:1433" after the slash, and then "HOST" before the
    // colon; a name with neither character is returned unchanged.
    QString s = server;
    const int slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        s = s.mid(slash + 1);
    const int colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        s = s.left(colon);
    return s;
}

QString KvsqlOptions::usage()
{
    return QStringLiteral(
        "Uso: kvsql [opciones] \"@Server=SQLITE;@DbName=VENTAS;@Usuario=u;@Password=p\" [sentencia]\n"
        "Ejecuta la sentencia (o el texto de -i ARCHIVO, o la entrada estándar) en el dialecto de SQL "
        "Server\n"
        "y muestra el primer resultado, las filas afectadas y la lista de errores.\n"
        "  --csv          resultado en CSV\n"
        "  -i ARCHIVO     lee el texto del archivo\n"
        "  --native       el texto está en el dialecto propio de SQLite y se ejecuta tal cual (solo SQLITE)\n"
        "  --create       crea el archivo de la base cuando no existe (solo SQLITE)\n"
        "La base SQLITE es el archivo <DbName>.db de la carpeta CLAVESAUTORIZA_DATA (o la del programa).\n"
        "Código de salida: 0 sin errores, 1 con errores en la lista, 2 argumentos no válidos.\n");
}
