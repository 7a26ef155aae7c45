#pragma once

#include "Configuracion.h"
#include "OpaqueSlot.h"
#include "Provider.h"
#include "StatementBuilder.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class DB_Dll;
class Dll_Display;
class Operator;
class TkAppHost;
class TkFunctions;
class TkIniFile;

// The process-wide objects and session values of one run of the program. The start-up creates one;
// tests make a fresh one each. The shared objects are created on first use and live until
// CerrarSesion releases them (touching one afterwards creates it again).
class Session
{
public:
    explicit Session(Operator &op, ProviderFactory factory = standardProviderFactory());
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    Operator &operatorSeam() const { return m_operator; }

    // ---- shared objects ---------------------------------------------------------------------------
    DB_Dll &gDB();              // the shared database object
    DB_Dll &gCnnEstadisticas(); // the second one, on the statistics database
    Dll_Display &waitBanner();  // the wait banner
    TkFunctions &tkFunctions();
    TkIniFile &tkIniFile();
    TkAppHost &tkAppHost();
    // The lookup engine (a higher folder puts it here; see OpaqueSlot).
    OpaqueSlot lookupEngine;
    // The statement lists of the start-up (gCamposValores, gSentencias).
    StatementBuilder sentencias;

    bool hasDB() const { return bool(m_db); }
    bool hasWaitBanner() const { return bool(m_waitBanner); }

    // ---- session values -----------------------------------------------------------------------------
    QString gUsuarioLogeado;
    QString gCaja = QStringLiteral("1");
    QString gMenu;
    QString gParametroAdicional;
    qint16 gTimeOut = 0;
    qint32 gIdAcceso = 0;

    // ---- configuration store --------------------------------------------------------------------------
    Configuracion gConfiguracion;
    QString gTablaConfiguracion;

    // ---- environment ----------------------------------------------------------------------------
    // The program folder ending in "/" (ProgramFolder::path() unless set).
    QString programFolder() const;
    void setProgramFolder(const QString &folder);
    // The executable's name without folder and extension (ProgramFolder::executableName() unless set).
    QString executableName() const;
    void setExecutableName(const QString &name);
    // The present moment; tests fix it.
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Releases the shared objects in the order the session end requires: the INI reader, the
    // general helpers, the wait banner, the database object and the application host.
    void releaseShared();

private:
    std::unique_ptr<DB_Dll> makeDatabase() const;

    Operator &m_operator;
    ProviderFactory m_factory;
    std::unique_ptr<TkIniFile> m_iniFile;
    std::unique_ptr<TkFunctions> m_functions;
    std::unique_ptr<Dll_Display> m_waitBanner;
    std::unique_ptr<DB_Dll> m_db;
    std::unique_ptr<DB_Dll> m_estadisticas;
    std::unique_ptr<TkAppHost> m_appHost;
    QString m_programFolder;
    QString m_executableName;
    std::function<QDateTime()> m_clock;
};
