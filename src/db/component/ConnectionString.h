#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A connection string of "key=value;" items. Keys are matched trimmed and without regard to
// letter case ("Database =" and "database" are one key); values are kept trimmed.
class ConnectionString
{
public:
    explicit ConnectionString(const QString &text = {});

    const QString &text() const { return m_text; }
    bool has(const QString &key) const;
    QString value(const QString &key) const;
    // The first of several spellings that is present ("Server", "Data Source" ...).
    QString valueOf(std::initializer_list<const char *> keys) const;

    // An Oracle connection: its provider (OraOLEDB, MSDAORA) or its ODBC driver says so. Nothing
    // else decides it: a password, user or database name may hold any text.
    bool isOracle() const;
    static bool isOracleProvider(const QString &provider);

    // Names of the embedded engine's server, as written after "Server=" (any letter case).
    static bool isEmbeddedServer(const QString &server);
    static constexpr const char *EmbeddedServerName = "SQLITE";

private:
    QString m_text;
    QList<QPair<QString, QString>> m_items;
};
