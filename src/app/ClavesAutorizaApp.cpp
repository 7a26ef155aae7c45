/*
 * Builds one run of the program around a single Session. The constructor creates the session;
 * start() then creates, in order, the access-request window, the Startup object, the store chain
 * and the main window, and only after that runs the start-up itself. Every answer passes through
 * the store chain: a DbRequestStore wrapped by a LoggingRequestStore that also writes to the
 * AnswerLog. The hooks given to the window capture the session and this object by reference, so
 * they are only valid while this object lives. terminarSesion() can be called more than once but
 * acts only the first time.
 */
#include "ClavesAutorizaApp.h"

#include "AnswerLog.h"
#include "ConfigStore.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "DeviceRegistry.h"
#include "FrmAccesoRequest.h"
#include "FrmClavesAutoriza.h"
#include "Lib_ClsCons3.h"
#include "LoggingRequestStore.h"
#include "LookupSession.h"
#include "MascaraConsulta.h"
#include "MobileSchema.h"
#include "NewRequestWatcher.h"
#include "Operator.h"
#include "PairingCodes.h"
#include "PairingWindow.h"
#include "ServiceAnnouncement.h"
#include "Session.h"
#include "SessionEnd.h"
#include "Settings.h"
#include "ShellHelpers.h"
#include "Skin.h"
#include "Startup.h"
#include "TkSystem.h"
#include "frmMa_Quentis.h"

#include <QCoreApplication>

ClavesAutorizaApp::ClavesAutorizaApp(Operator &op, ProcessTerminator terminator, ProviderFactory factory)
    : m_operator(op), m_terminator(std::move(terminator)),
      m_session(std::make_unique<Session>(op, std::move(factory)))
{
}

// The destructor is defined here, where the forward-declared member types are complete, so their
// unique_ptr members can be destroyed.
ClavesAutorizaApp::~ClavesAutorizaApp() = default;

FrmClavesAutoriza &ClavesAutorizaApp::start(const QString &Comando)
{
    Session &s = *m_session;
    // The terminator is given to the connection before anything tries to open it.
    s.gDB().setTerminator(m_terminator);
    m_accessRequest = std::make_unique<FrmAccesoRequest>(s, m_terminator);
    // The connection keeps a plain pointer to the access-request window, which this object owns
    // for the whole run.
    s.gDB().setParametersRequest(m_accessRequest.get());
    m_startup = std::make_unique<Startup>(s);
    m_startup->terminar = m_terminator;
    // Startup calls this once a database name is known, with the connection string and the path of
    // "consultas.kvn". It creates the definitions file when the file does not exist.
    m_startup->configurarConsultas = [&s](const QString &connString, const QString &definitions) {
        Lib_ClsCons3 &consultas = LookupSession::engine(s);
        consultas.gConnString = connString;
        consultas.gUsarMascarasConsultas = true;
        consultas.gRutaMascaraConsultas = definitions;
        if (!ExisteArchivo(definitions))
            LookupDefinitions::CrearMascaraConsultas(definitions);
    };

    m_dbStore = std::make_unique<DbRequestStore>(s.gDB(), m_operator);
    m_answerLog = std::make_unique<AnswerLog>(s.gDB());
    // The answerer is built again for each answer, so it reads the logged user and "Caja" as they
    // are when the answer is given, after start-up has filled them in.
    m_store = std::make_unique<LoggingRequestStore>(*m_dbStore, *m_answerLog, [&s] {
        return Answerer{s.gUsuarioLogeado, AnswerLog::windowOrigin(TkSystem::ComputerName(), s.gCaja)};
    });
    // A failed history entry does not undo the saved answer; the operator only gets a warning with
    // the error.
    m_store->logFailure = [this](qint32, const QString &error) {
        m_operator.messageBox(
            QStringLiteral("La respuesta se guardo, pero no quedo registrada en el historial de "
                           "respuestas:\r\n") +
                error,
            48, QCoreApplication::applicationName());
    };
    ClavesAutorizaHooks hooks;
    hooks.aplicarSkin = [&s](QWidget *w) { AplicarSkin(s, w); };
    hooks.consultarTabla = [&s](const QString &table) {
        return LookupSession::engine(s).ConsultarTabla(table);
    };
    hooks.terminarSesion = [this] { terminarSesion(); };
    hooks.generarClave = [this, &s] {
        // These hooks read m_window when they run, so they must only run after the window below
        // has been created.
        frmMa_Quentis::Mostrar(s.gDB(), s.gUsuarioLogeado, m_operator, m_window.get());
    };
    hooks.emparejarTelefono = [this, &s] {
        PairingCodes codes(s.gDB());
        DeviceRegistry devices(s.gDB());
        // The pairing codes, device registry and pairing window are locals; Mostrar() runs while
        // all of them still exist.
        PairingWindow w(codes, devices, ServiceAnnouncement::read(s.gDB()), s.gUsuarioLogeado, m_operator,
                        m_window.get());
        AplicarSkin(s, &w);
        w.Mostrar();
    };
    hooks.respondidaPor = [this](qint32 id) {
        // Until the schema check at start-up has succeeded, no lookup is made and the answer is
        // empty text.
        const std::optional<AnswerEntry> e = m_answerLogReady ? m_answerLog->lastFor(id) : std::nullopt;
        if (!e)
            return QString();
        return QStringLiteral("Respondida por %1 en %2 el %3")
            .arg(e->quien.usuario, e->quien.origen, e->fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    };
    m_window = std::make_unique<FrmClavesAutoriza>(*m_store, m_operator, std::move(hooks));

    QString connString;
    // The start-up is called without the INI fallback. The connection string it fills in is not
    // used here.
    m_startup->IniciarAplicacion(false, Comando, connString, 3);
    // The answers log is created where missing, so that the first answer finds it.
    if (s.gDB().gOpenFlag) {
        const QString error = MobileSchema::ensure(s.gDB());
        m_answerLogReady = error.isEmpty();
        if (!m_answerLogReady)
            m_operator.messageBox(error, MsgBox::OkOnly | MsgBox::Exclamation,
                                  QCoreApplication::applicationName());
    }
    // The window loads only after start-up, so it sees the session values that start-up filled in.
    m_window->formLoad();
    // The notice of new requests: period in seconds from the setting (default 15, 0 off).
    m_window->vigilarSolicitudes(
        NewRequestWatcher::periodFromSetting(Cfg(s, Settings::SegundosAvisoSolicitudes.key)));
    return *m_window;
}

void ClavesAutorizaApp::terminarSesion()
{
    // The first call sets m_closed, so a second call, for example from the window closing after an
    // explicit end, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    // The end time is recorded before the session is closed, because recording it needs the open
    // session.
    RegistrarEgreso(*m_session);
    if (m_window)
        m_window->hide();
    CerrarSesion(*m_session);
}
