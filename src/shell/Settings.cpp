/*
 * Builds the table of every setting the tool reads, as Setting rows. A few rows are defined by
 * name so that readers take their key and default from them. all() assembles the full list once,
 * grouped by store: the main configuration first, then statistics, INI and environment rows. Small
 * helpers in the anonymous namespace fill the repeated shapes of a row, and storeName gives each
 * store the text the list shows.
 */
#include "Settings.h"

#include "OdbcTarget.h"
#include "ProgramFolder.h"
#include "SqliteProvider.h"

namespace Settings {

namespace {

// The place text of the four connection rows below (Servidor, DbName, Usuario, UserPassWord).
const QString ConnectionIni = QStringLiteral("DE000re.INI, section <COMPUTER>|<LOGIN>BaseDeDatos");
// Skin::styleNumber builds the real section itself with Skin::section and takes only key and
// defaultValue from the Styles row, so this text is only shown.
const QString SkinIni = QStringLiteral("de000re.ini, section <LOGIN>_<DBNAME>Styles");

// Members follow Setting's order; place stays empty, as for every row that is not an INI row, and
// suiteOnly keeps its default false.
Setting mainConfig(const char *key, const char *type, const char *def, const char *reader)
{
    return {QLatin1String(key),  Store::MainConfig,  {},
            QLatin1String(type), QLatin1String(def), QLatin1String(reader)};
}

// A key CargarConfiguracion loads into the Configuracion field of the same name.
Setting loaded(const char *key, const char *type, const char *def, bool suiteOnly = true)
{
    // suiteOnly defaults to true because nothing in this tool reads these fields; in the list
    // below, only SS_CONFIDENCIALIDAD passes false.
    Setting s = mainConfig(key, type, def, "CargarConfiguracion (src/shell/CargarConfiguracion.cpp)");
    s.suiteOnly = suiteOnly;
    return s;
}

// A loaded key that the lookup windows also read themselves, with Cfg.
Setting loadedAndLookup(const char *key, const char *type, const char *def)
{
    Setting s = loaded(key, type, def);
    // The second reader is appended to the first, separated by "; ".
    s.reader += QStringLiteral("; Lib_ClsCons3 (src/lookup), with Cfg");
    return s;
}

// The key is a QString because the callers build numbered keys with arg; the default text records
// that Cfg gives a single blank for a missing key.
Setting lookup(const QString &key, const char *type, const char *reader)
{
    return {key,
            Store::MainConfig,
            {},
            QLatin1String(type),
            QStringLiteral("\" \" (Cfg's missing key)"),
            QLatin1String(reader)};
}

// The name is the variable's name; place stays empty.
Setting environment(const char *name, const char *type, const char *def, const char *reader)
{
    return {QLatin1String(name), Store::Environment, {},
            QLatin1String(type), QLatin1String(def), QLatin1String(reader)};
}

} // namespace

// Read outside Configuracion, so it is built with mainConfig rather than loaded and keeps
// suiteOnly false.
const Setting SegundosAvisoSolicitudes =
    mainConfig("SegundosAvisoSolicitudes", "whole seconds; 0 turns the notice off; above a day, a day",
               "15 (NewRequestWatcher::DefaultSeconds)",
               "ClavesAutorizaApp::start (src/app), parsed by NewRequestWatcher::periodFromSetting");
// Kept on the statistics connection, so the row is written out in full instead of through
// mainConfig.
const Setting TimeOut = {
    QStringLiteral("TimeOut"),
    Store::StatisticsConfig,
    {},
    QStringLiteral("whole seconds, the session's gTimeOut; written back as 0 when missing or 0"),
    QStringLiteral("90"),
    QStringLiteral("Startup (src/app/Startup.cpp)")};
const Setting IniServidor = {QStringLiteral("Servidor"),
                             Store::IniFile,
                             ConnectionIni,
                             QStringLiteral("text, \"|\" removed"),
                             {},
                             QStringLiteral("Startup::commandLineFromIni (src/app/Startup.cpp)")};
const Setting IniDbName = {QStringLiteral("DbName"),
                           Store::IniFile,
                           ConnectionIni,
                           QStringLiteral("text, \"|\" removed"),
                           {},
                           QStringLiteral("Startup::commandLineFromIni (src/app/Startup.cpp)")};
const Setting IniUsuario = {QStringLiteral("Usuario"),
                            Store::IniFile,
                            ConnectionIni,
                            QStringLiteral("text encoded with TkFunctions::EncodeText, \"|\" removed"),
                            QStringLiteral("Korvane"),
                            QStringLiteral("Startup::commandLineFromIni (src/app/Startup.cpp)")};
const Setting IniUserPassWord = {QStringLiteral("UserPassWord"),
                                 Store::IniFile,
                                 ConnectionIni,
                                 QStringLiteral("text encoded with TkFunctions::EncodeText, \"|\" removed"),
                                 QStringLiteral("pampero"),
                                 QStringLiteral("Startup::commandLineFromIni (src/app/Startup.cpp)")};
// Skin::styleNumber reads this row's key and default; the default 4 selects the folder skin in
// Skin::entry.
const Setting Styles = {QStringLiteral("Styles"),
                        Store::IniFile,
                        SkinIni,
                        QStringLiteral("whole number, the skin (Skin::entry)"),
                        QStringLiteral("4"),
                        QStringLiteral("Skin (src/shell/Skin.cpp)")};
// Only whether the variable is set matters, as the type text says.
const Setting CheckStartup = environment("CLAVESAUTORIZA_CHECK_STARTUP",
                                         "set or not: wait for the window on screen, report it, close it",
                                         "not set", "StartupCheck (src/app/StartupCheck.cpp)");

// The list is built on the first call by a function-local static initialised from a lambda; C++
// runs that initialisation once, even with concurrent first calls, and every call returns the same
// list.
const QList<Setting> &all()
{
    static const QList<Setting> list = [] {
        // The single main-configuration row that readers use by name comes first, followed by the
        // keys that CargarConfiguracion loads.
        QList<Setting> l{SegundosAvisoSolicitudes};
        // The settings the suite's library code consults, loaded once at start-up. Only
        // SS_CONFIDENCIALIDAD changes what this tool does (the database object's synonyms); the
        // rest are kept loaded so that the suite's code moved here finds them as it expects.
        l << loadedAndLookup("MostrarStockenConsultas", "SI flag", "false")
          << loaded("TituloClientes", "text", "\"\"") << loaded("TituloProveedores", "text", "\"\"")
          << loaded("EXIGECLAVECONSULTALIKEARTICULOS", "SI flag", "false")
          << loadedAndLookup("UsaConsultaLike", "SI flag", "false")
          << loaded("CantidadDecimales", "raw text", "\" \"")
          << loaded("CantidadDecimalesVentas", "raw text, for the suite's sales programs only", "not used")
          << loaded("SS_CONFIDENCIALIDAD", "SI flag", "false", false)
          << loaded("UsaMultilesMonedas", "SI flag", "false")
          << loaded("UsaFacturaProforma", "SI flag", "false") << loaded("USACCOSTO", "SI flag", "false")
          << loaded("USA_STK_STOCK_UDKG", "SI flag", "false") << loaded("UNIDADDEMEDIDA_M3", "text", "\"\"")
          << loaded("UNIDADDEMEDIDA_BL", "text", "\"\"") << loaded("UNIDADDEMEDIDA_KG", "text", "\"\"")
          << loaded("PERIODO", "16-bit integer", "0")
          << loaded("RazonSocialPorUneg", "SI flag, trimmed", "false")
          << loaded("VALIDACODIGOBARRA", "SI flag, trimmed", "false")
          << loaded("CFondo", "colour", "0xFFFF00") << loaded("CLetra", "colour", "0")
          << loaded("ModuloOrdenDeTrabajo", "true unless NO", "true")
          << loaded("V_ModificaCPrecio", "NO-default flag", "false")
          << loaded("C_ModificaCPrecio", "NO-default flag", "false")
          << loaded("MADERERA", "NO-default flag", "false");
        // Nine text keys of the same shape, added in this order.
        for (const char *key : {"MAD_TIRAS", "MAD_P2", "MAD_ML", "MAD_M2", "MAD_HOJAS", "MAD_ML_P2",
                                "MAD_M2_P2", "MAD_ML_M2", "CuentaCtroDist"})
            l << loaded(key, "text", "\"\"");
        l << loaded("MaxDto", "money", "0") << loaded("MaxDtoProforma", "money", "0");
        for (const char *key : {"PideClave_StockNeg", "PideClave_MarkUpBase", "PideClave_LimiteCredito"})
            l << loaded(key, "NO-default flag", "false");
        for (const char *key : {"SS_BloqueoActivo", "UTILIZARFECHADIA", "AsignacionAutomaticaDeLoteING",
                                "AsignacionAutomaticaDeLoteINGOP"})
            l << loaded(key, "SI flag", "false");
        l << loaded("CONDIVAEMPRESA", "16-bit integer", "CONDIVA, else 1")
          << loaded("CONDIVA", "16-bit integer", "1") << loaded("Top_Default", "raw text", "1000");

        // The lookup windows' own settings, read through LookupSession.
        for (int level = 1; level <= 4; ++level)
            l << lookup(QStringLiteral("Stk_Nivel%1").arg(level), "stock level", "Lib_ClsCons3 (src/lookup)");
        // Follows Stk_Nivel1 to Stk_Nivel4 from the loop above.
        l << lookup(QStringLiteral("TopConsArt"), "raw text, the TOP of the articles' lookup",
                    "Lib_ClsCons3 (src/lookup)");
        // NOM_PCLASE1 to NOM_PCLASE8, the column captions of the lookup window.
        for (int n = 1; n <= 8; ++n)
            l << lookup(QStringLiteral("NOM_PCLASE%1").arg(n), "text, a column caption",
                        "Lib_FrmCons3 (src/lookup)");

        // The named rows defined above join the list here, so readers and the list share one
        // definition of each.
        l << TimeOut << IniServidor << IniDbName << IniUsuario << IniUserPassWord << Styles;

        // The variable names and the ODBC defaults come from the classes that read them, so these
        // rows name exactly what those readers use.
        l << environment(ProgramFolder::EnvironmentVariable, "folder", "the executable's folder",
                         "ProgramFolder (src/toolkit)")
          << environment(SqliteProvider::DataFolderVariable, "folder of the embedded engine's databases",
                         "the program folder", "SqliteProvider (src/db/sqlite)")
          << environment(OdbcTarget::SqlServerDriverVariable, "ODBC driver name",
                         OdbcTarget::DefaultSqlServerDriver, "OdbcTarget (src/db/odbc)")
          << environment(OdbcTarget::OracleDriverVariable, "ODBC driver name",
                         OdbcTarget::DefaultOracleDriver, "OdbcTarget (src/db/odbc)")
          << environment(OdbcTarget::AccessDriverVariable, "ODBC driver name",
                         OdbcTarget::DefaultAccessDriver, "OdbcTarget (src/db/odbc)")
          << CheckStartup;
        return l;
    }();
    return list;
}

// Each text names the table or place of the store and, for the two configuration stores, the
// function that reads it.
QString storeName(Store store)
{
    switch (store) {
    case Store::MainConfig:
        return QStringLiteral("TA_CONFIGURACION (Cfg)");
    case Store::StatisticsConfig:
        return QStringLiteral("TA_CONFIGURACION, statistics (CfgKV)");
    case Store::IniFile:
        return QStringLiteral("INI file");
    case Store::Environment:
        return QStringLiteral("environment");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // gives an empty text.
    return {};
}

} // namespace Settings
