#pragma once

#include <QString>
#include <QVariant>

class Session;

// The suite's business settings: key/value rows of TA_CONFIGURACION (the session's
// gTablaConfiguracion). Keys match without regard to letter case.

// The key's value on the shared connection: " " when the key has no row (ValorAux becomes ""),
// "" for a null value or when the shared connection is not open (ValorAux untouched), "1" for a
// blank "THEME". A failing step shows the operator error dialog: "Ignorar" goes on with the next
// step, any other answer returns "".
QString Cfg(Session &session, const QString &Clave, QString &ValorAux);
QString Cfg(Session &session, const QString &Clave);

// The same on the statistics connection (gCnnEstadisticas), which is not checked for being open.
QString CfgKV(Session &session, const QString &Clave, QString &ValorAux);
QString CfgKV(Session &session, const QString &Clave);

// Inserts or updates the key's row on the statistics connection. The key is stored trimmed and
// upper-cased; ValorAux is written only when given. Failing steps are skipped silently.
void GrabaCfgKV(Session &session, const QString &Clave, const QVariant &Valor, const QString &ValorAux,
                bool PoliticaNegocio, const QString &Grupo, bool RecortarValor);

// Loads the session's gConfiguracion from the shared connection. Carpeta is the program folder
// ending in "/". Failing steps are skipped silently; a setting whose read failed keeps its value.
void CargarConfiguracion(Session &session, const QString &Carpeta);
