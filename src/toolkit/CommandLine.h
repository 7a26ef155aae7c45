#pragma once

#include <QString>

// The values the suite hands a program on its command line: items "key=value" separated by ";",
// e.g. "@server=SRV; @dbname= VENTAS; @usuario= ana; @Password= x; @ParametroAdicional=; @Caja=1;vexa@".
struct CommandLineValues
{
    QString server;
    QString dbName;
    QString usuario;
    QString password;
    QString usuarioLogeado;
    QString caja = QStringLiteral("1");
    QString menu;
    QString parametroAdicional;
};

namespace CommandLine {

// Reads the items. Keys match in any letter case and only as whole keys ("@Usuario" does not
// match inside "@UsuarioLogeado"); a value runs to the next ";" (to the end of the text when none
// follows), loses every "=" and is trimmed. A missing key leaves its value empty ("1" for @Caja).
CommandLineValues parse(const QString &text);

// The value of one key as parse() reads it; `found` tells whether the key is present.
QString value(const QString &text, const QString &key, bool *found = nullptr);

// The command line the suite writes for a connection, as built from the INI file.
QString build(const QString &server, const QString &dbName, const QString &usuario, const QString &password);

} // namespace CommandLine

// The server's name without an instance path or port: "a/b:1433" gives "b".
QString NombreServidor(const QString &servidor);
