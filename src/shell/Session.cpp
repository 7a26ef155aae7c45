/*
 * Holds the shared objects of one run, each created by its accessor on first call. Both database
 * objects come from makeDatabase with the session's operator and provider factory, and with the
 * program folder and executable name as they stand at creation. releaseShared destroys all but the
 * statistics database, which only the destructor releases afterwards.
 */
#include "Session.h"

#include "DB_Dll.h"
#include "Dll_Display.h"
#include "ProgramFolder.h"
#include "TkAppHost.h"
#include "TkFunctions.h"
#include "TkIniFile.h"

Session::Session(Operator &op, ProviderFactory factory) : m_operator(op), m_factory(std::move(factory)) {}

Session::~Session()
{
    releaseShared();
    m_estadisticas.reset();
}

std::unique_ptr<DB_Dll> Session::makeDatabase() const
{
    auto db = std::make_unique<DB_Dll>(m_operator, m_factory);
    // The folder is copied at creation; a later setProgramFolder does not update an existing
    // database object.
    db->setProgramFolder(programFolder());
    db->setExecutableName(executableName());
    return db;
}

DB_Dll &Session::gDB()
{
    if (!m_db)
        m_db = makeDatabase();
    return *m_db;
}

DB_Dll &Session::gCnnEstadisticas()
{
    if (!m_estadisticas)
        m_estadisticas = makeDatabase();
    return *m_estadisticas;
}

Dll_Display &Session::waitBanner()
{
    if (!m_waitBanner)
        m_waitBanner = std::make_unique<Dll_Display>();
    return *m_waitBanner;
}

TkFunctions &Session::tkFunctions()
{
    if (!m_functions)
        m_functions = std::make_unique<TkFunctions>(m_operator);
    return *m_functions;
}

TkIniFile &Session::tkIniFile()
{
    if (!m_iniFile)
        m_iniFile = std::make_unique<TkIniFile>(&tkAppHost());
    return *m_iniFile;
}

TkAppHost &Session::tkAppHost()
{
    if (!m_appHost) {
        m_appHost = std::make_unique<TkAppHost>();
        // The host gets the set folder as stored, which is empty when none was set, not the
        // ProgramFolder::path() fallback.
        m_appHost->SetAppPath(m_programFolder);
    }
    return *m_appHost;
}

QString Session::programFolder() const
{
    return m_programFolder.isEmpty() ? ProgramFolder::path() : m_programFolder;
}

void Session::setProgramFolder(const QString &folder)
{
    // An empty folder clears the setting, so programFolder() falls back to ProgramFolder::path().
    m_programFolder = folder.isEmpty() ? QString() : TkFunctions::EnsureTrailingSeparator(folder);
    if (m_appHost)
        m_appHost->SetAppPath(m_programFolder);
}

QString Session::executableName() const
{
    return m_executableName.isEmpty() ? ProgramFolder::executableName() : m_executableName;
}

void Session::setExecutableName(const QString &name)
{
    m_executableName = name;
}

void Session::releaseShared()
{
    // TkFieldNav and TkSystem have no instances to release: their operations are static.
    m_iniFile.reset();
    m_functions.reset();
    // The banner is closed before it is destroyed.
    if (m_waitBanner)
        m_waitBanner->CartelCerrar();
    m_waitBanner.reset();
    // m_estadisticas stays alive here; only the destructor resets it.
    m_db.reset();
    m_appHost.reset();
}
