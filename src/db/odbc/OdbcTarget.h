#pragma once

#include "ConnectionString.h"

#include <QString>
#include <QStringList>
#include <sql.h>

// From the system's connection strings to ODBC's. A server name that is a data source of the ODBC
// configuration (odbc.ini) connects through it, with the string's database, user and password.
// Otherwise a SQL Server string goes to the SQL Server driver (FreeTDS unless
// CLAVESAUTORIZA_SQLSERVER_DRIVER names another), an Oracle string to the Oracle driver
// (CLAVESAUTORIZA_ORACLE_DRIVER) and an Access string to an Access driver (CLAVESAUTORIZA_ACCESS_DRIVER).
class OdbcTarget
{
public:
    static constexpr const char *SqlServerDriverVariable = "CLAVESAUTORIZA_SQLSERVER_DRIVER";
    static constexpr const char *OracleDriverVariable = "CLAVESAUTORIZA_ORACLE_DRIVER";
    static constexpr const char *AccessDriverVariable = "CLAVESAUTORIZA_ACCESS_DRIVER";
    static constexpr const char *DefaultSqlServerDriver = "FreeTDS";
    static constexpr const char *DefaultOracleDriver = "Oracle";
    static constexpr const char *DefaultAccessDriver = "MDBTools";

    enum class Kind { SqlServer, Oracle, Access };
    static Kind kindOf(const ConnectionString &cs);

    // The data sources of the ODBC configuration (user and system ones).
    static QStringList dataSources(SQLHENV environment);

    // The ODBC connection string for `cs`; `dataSources` are the names SQLDataSources lists.
    static QString connectionText(const ConnectionString &cs, const QString &user, const QString &password,
                                  const QStringList &dataSources);
    // A value as ODBC connection strings take it: in braces when it holds ; { } or blanks at an end.
    static QString quoted(const QString &value);
};
