#pragma once

#include <QString>

// One connection of the connection list "BASES.TXT", as its five fields stand in the file.
struct ConexionRegistrada
{
    QString Nombre; // list label and search key: "VENTAS / SRV1"
    QString Dbname;
    QString Usuario;
    QString Password; // the stored form (TkFunctions::EncodeText), never the secret itself
    QString Servidor; // may end in ":" + port; a "#" marks an Oracle server

    bool operator==(const ConexionRegistrada &) const = default;
};
