/*
 * Parses a connection string into trimmed key/value pairs and answers lookups on them, matching
 * keys without regard to letter case.
 */
#include "ConnectionString.h"

ConnectionString::ConnectionString(const QString &text) : m_text(text)
{
    const auto parts = text.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        // Split on every ";" without quoting rules. A part without "=" is dropped, and a value
        // keeps any further "=": "Pwd=a=b" gives Pwd and "a=b".
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        m_items.append({part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
    }
}

bool ConnectionString::has(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ConnectionString::value(const QString &key) const
{
    // Duplicate keys are kept in order, and the first one wins.
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

QString ConnectionString::valueOf(std::initializer_list<const char *> keys) const
{
    for (const char *k : keys)
        if (has(QLatin1String(k)))
            return value(QLatin1String(k));
    return {};
}

bool ConnectionString::isEmbeddedServer(const QString &server)
{
    return server.trimmed().compare(QLatin1String(EmbeddedServerName), Qt::CaseInsensitive) == 0;
}

bool ConnectionString::isOracleProvider(const QString &provider)
{
    // Any provider containing "ORA" in any case counts, e.g. OraOLEDB.Oracle and MSDAORA.
    return provider.contains(QLatin1String("ORA"), Qt::CaseInsensitive);
}

bool ConnectionString::isOracle() const
{
    return isOracleProvider(value(QStringLiteral("Provider"))) ||
           value(QStringLiteral("Driver")).contains(QLatin1String("ORACLE"), Qt::CaseInsensitive);
}
