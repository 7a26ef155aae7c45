#include "Provider.h"

#include "SqliteProvider.h"

ProviderFactory standardProviderFactory()
{
    return [](const ConnectionString &cs) -> std::unique_ptr<Provider> {
        const QString server = cs.valueOf({"Server", "Data Source"});
        if (ConnectionString::isEmbeddedServer(server))
            return std::make_unique<SqliteProvider>();
        // SQL Server, Oracle and Access strings wait for the ODBC provider.
        return nullptr;
    };
}
