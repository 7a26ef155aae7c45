#include "ClavesAutorizaApp.h"

#include "Skin.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "ConfigStore.h"
#include "NewRequestWatcher.h"
#include "ShellHelpers.h"
#include "FrmAccesoRequest.h"
#include "Lib_ClsCons3.h"
#include "LookupSession.h"
#include "MascaraConsulta.h"
#include "FrmClavesAutoriza.h"
#include "frmMa_Quentis.h"
#include "SessionEnd.h"
#include "Session.h"
#include "Settings.h"
#include "Startup.h"

ClavesAutorizaApp::ClavesAutorizaApp(Operator &op, ProcessTerminator terminator, ProviderFactory factory)
    : m_operator(op), m_terminator(std::move(terminator)), m_session(std::make_unique<Session>(op, std::move(factory)))
{
}

ClavesAutorizaApp::~ClavesAutorizaApp() = default;

FrmClavesAutoriza &ClavesAutorizaApp::start(const QString &Comando)
{
    Session &s = *m_session;
    s.gDB().setTerminator(m_terminator);
    m_accessRequest = std::make_unique<FrmAccesoRequest>(s, m_terminator);
    s.gDB().setParametersRequest(m_accessRequest.get());
    m_startup = std::make_unique<Startup>(s);
    m_startup->terminar = m_terminator;
    m_startup->configurarConsultas = [&s](const QString &connString, const QString &definitions) {
        Lib_ClsCons3 &consultas = LookupSession::engine(s);
        consultas.gConnString = connString;
        consultas.gUsarMascarasConsultas = true;
        consultas.gRutaMascaraConsultas = definitions;
        if (!ExisteArchivo(definitions))
            LookupDefinitions::CrearMascaraConsultas(definitions);
    };

    m_store = std::make_unique<DbRequestStore>(s.gDB(), m_operator);
    ClavesAutorizaHooks hooks;
    hooks.aplicarSkin = [&s](QWidget *w) { AplicarSkin(s, w); };
    hooks.consultarTabla = [&s](const QString &table) { return LookupSession::engine(s).ConsultarTabla(table); };
    hooks.terminarSesion = [this] { terminarSesion(); };
    hooks.generarClave = [this, &s] { frmMa_Quentis::Mostrar(s.gDB(), s.gUsuarioLogeado, m_operator, m_window.get()); };
    m_window = std::make_unique<FrmClavesAutoriza>(*m_store, m_operator, std::move(hooks));

    QString connString;
    m_startup->IniciarAplicacion(false, Comando, connString, 3);
    m_window->formLoad();
    // The notice of new requests: period in seconds from the setting (default 15, 0 off).
    m_window->vigilarSolicitudes(NewRequestWatcher::periodFromSetting(Cfg(s, Settings::SegundosAvisoSolicitudes.key)));
    return *m_window;
}

void ClavesAutorizaApp::terminarSesion()
{
    if (m_closed)
        return;
    m_closed = true;
    RegistrarEgreso(*m_session);
    if (m_window)
        m_window->hide();
    CerrarSesion(*m_session);
}
