/*
 * Builds the ODBC connection string for one of the system's connection strings. connectionText
 * first looks for a configured data source whose name equals the string's server and connects
 * through it. Otherwise kindOf chooses a driver, taken from an environment variable or a built-in
 * default, and the server, port, database and credentials are written out. Each pair passes
 * through item, so every value is quoted as needed and ends in ';'.
 */
#include "OdbcTarget.h"

#include "OdbcDiagnostics.h"

namespace {

QString driverFrom(const char *variable, const char *fallback)
{
    // An unset or blank variable falls back to the default driver name.
    const QString name = qEnvironmentVariable(variable).trimmed();
    return name.isEmpty() ? QLatin1String(fallback) : name;
}

QString item(const QString &key, const QString &value)
{
    return key + u'=' + OdbcTarget::quoted(value) + u';';
}

QString credentials(const QString &user, const QString &password)
{
    // An empty user or password is left out altogether rather than written as an empty value.
    QString text;
    if (!user.isEmpty())
        text += item(u"UID"_qs, user);
    if (!password.isEmpty())
        text += item(u"PWD"_qs, password);
    return text;
}

} // namespace

QString OdbcTarget::quoted(const QString &value)
{
    // A value with none of ; { } and no blanks at either end stays as it is. Otherwise it is
    // braced and every '}' inside is doubled: "pa;ss" becomes "{pa;ss}", and "a}b" becomes
    // "{a}}b}".
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value.trimmed() == value)
        return value;
    return u'{' + QString(value).replace(u"}"_qs, u"}}"_qs) + u'}';
}

OdbcTarget::Kind OdbcTarget::kindOf(const ConnectionString &cs)
{
    const QString provider = cs.value(u"Provider"_qs);
    // Oracle is checked first, so an Oracle string is Oracle whatever Provider says. A provider
    // naming JET or ACE, in any case, is Access, and every other string is SQL Server.
    if (cs.isOracle())
        return Kind::Oracle;
    if (provider.contains(u"JET"_qs, Qt::CaseInsensitive) ||
        provider.contains(u"ACE"_qs, Qt::CaseInsensitive))
        return Kind::Access;
    return Kind::SqlServer;
}

QStringList OdbcTarget::dataSources(SQLHENV environment)
{
    QStringList names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // SQL_FETCH_FIRST starts the listing and SQL_FETCH_NEXT continues it. The loop ends at the
    // first call that does not succeed, which includes SQL_NO_DATA at the end. A name is cut to at
    // most SQL_MAX_DSN_LENGTH characters.
    for (;;) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLWCHAR description[512] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = SQLDataSourcesW(environment, direction, name, SQL_MAX_DSN_LENGTH + 1,
                                             &nameLength, description, 512, &descriptionLength);
        if (!SQL_SUCCEEDED(rc))
            break;
        names.append(OdbcDiagnostics::fromWide(name, qMin<SQLSMALLINT>(nameLength, SQL_MAX_DSN_LENGTH)));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

QString OdbcTarget::connectionText(const ConnectionString &cs, const QString &user, const QString &password,
                                   const QStringList &dataSources)
{
    const Kind kind = kindOf(cs);
    const QString server = cs.valueOf({"Server", "Data Source"}).trimmed();
    const QString database = cs.valueOf({"Database", "Initial Catalog"}).trimmed();
    for (const QString &dsn : dataSources) {
        // Data sources are matched to the server case-insensitively, and an empty server never
        // matches. Only SQL Server strings add their database to the data source.
        if (!server.isEmpty() && dsn.compare(server, Qt::CaseInsensitive) == 0) {
            QString text = item(u"DSN"_qs, dsn);
            if (!database.isEmpty() && kind == Kind::SqlServer)
                text += item(u"DATABASE"_qs, database);
            return text + credentials(user, password);
        }
    }
    switch (kind) {
    case Kind::Oracle:
        // The Oracle string names the service (TNS name) as its data source.
        return item(u"DRIVER"_qs, driverFrom(OracleDriverVariable, DefaultOracleDriver)) +
               item(u"DBQ"_qs, server) + credentials(user, password);
    case Kind::Access:
        return item(u"DRIVER"_qs, driverFrom(AccessDriverVariable, DefaultAccessDriver)) +
               item(u"DBQ"_qs, server) + credentials(user, password);
    case Kind::SqlServer:
        break;
    }
    // "host,port" is SQL Server's way of naming a port; "(local)" the machine itself.
    QString host = server;
    QString port;
    const qsizetype comma = host.indexOf(u',');
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }
    if (host.compare(u"(local)"_qs, Qt::CaseInsensitive) == 0 || host == u'.')
        host = u"localhost"_qs;
    QString text = item(u"DRIVER"_qs, driverFrom(SqlServerDriverVariable, DefaultSqlServerDriver)) +
                   item(u"SERVER"_qs, host);
    if (!port.isEmpty())
        text += item(u"PORT"_qs, port);
    if (!database.isEmpty())
        text += item(u"DATABASE"_qs, database);
    return text + credentials(user, password);
}
