#include "Provider.h"

#include "OdbcProvider.h"
#include "SqliteProvider.h"

ProviderFactory standardProviderFactory()
{
    return [](const ConnectionString &cs) -> std::unique_ptr<Provider> {
        const QString server = cs.valueOf({"Server", "Data Source"});
        if (ConnectionString::isEmbeddedServer(server))
            return std::make_unique<SqliteProvider>();
        // SQL Server, Oracle and Access strings go through ODBC: a data source of odbc.ini named as
        // the server, or the engine's driver (OdbcTarget).
        return std::make_unique<OdbcProvider>();
    };
}
