#pragma once

#include <QList>
#include <QString>

// Every setting the tool reads, in one list: its key, where it is kept, its type, what a missing
// one gives and the code that reads it. Readers from this folder up take the key (and default)
// from their row here, so a new setting is a row here plus its reader. Settings read below this
// folder (the program folder, the engines' variables) keep their name beside their reader, and
// their rows here name it; the lookup windows read theirs by their own names.
namespace Settings {

enum class Store {
    MainConfig,       // TA_CONFIGURACION on the main connection, read with Cfg
    StatisticsConfig, // TA_CONFIGURACION on the statistics connection: CfgKV, GrabaCfgKV
    IniFile,          // an INI file of the program folder, read with TkIniFile
    Environment,      // an environment variable
};

struct Setting
{
    QString key;
    Store store;
    QString place;        // the file and section, for an INI setting
    QString type;         // how the reader takes the text
    QString defaultValue; // what the reader uses when the setting is missing
    QString reader;       // the code that reads it
    // Loaded into Configuracion at start-up for the suite's library code; nothing in this tool
    // reads the field.
    bool suiteOnly = false;
};

// The rows that readers use by name.
extern const Setting SegundosAvisoSolicitudes;
extern const Setting TimeOut;
extern const Setting IniServidor;
extern const Setting IniDbName;
extern const Setting IniUsuario;
extern const Setting IniUserPassWord;
extern const Setting Styles;
extern const Setting CheckStartup;

// Every setting, grouped by where it is kept.
const QList<Setting> &all();

// The name of a store as the list shows it.
QString storeName(Store store);

} // namespace Settings
