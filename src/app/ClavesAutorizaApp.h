#pragma once

#include "DbSeams.h"
#include "Provider.h"

#include <QString>
#include <memory>

class FrmClavesAutoriza;
class Operator;
class Session;
class Startup;
class AnswerLog;
class DbRequestStore;
class LoggingRequestStore;
class FrmAccesoRequest;

// Wires one run of the program: the session, the start-up and the startup window with everything
// it opens. main() runs it with the real operator; tests run it with a scripted one.
class ClavesAutorizaApp
{
public:
    ClavesAutorizaApp(Operator &op, ProcessTerminator terminator,
                      ProviderFactory factory = standardProviderFactory());
    ~ClavesAutorizaApp();

    // The window's load: the start-up (with Comando as the command line when given), then skin,
    // today's dates and the request list. Returns the window, not yet shown.
    FrmClavesAutoriza &start(const QString &Comando = {});

    Session &session() { return *m_session; }
    FrmClavesAutoriza *window() const { return m_window.get(); }

    // Closes the session: the access-log end time, then the shared objects. The program ends when
    // the window has closed (the terminator is only for ending at once, without a connection).
    void terminarSesion();
    bool sessionClosed() const { return m_closed; }

private:
    Operator &m_operator;
    ProcessTerminator m_terminator;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Startup> m_startup;
    std::unique_ptr<FrmAccesoRequest> m_accessRequest;
    std::unique_ptr<DbRequestStore> m_dbStore;
    // Every answer of the window also goes to the answers log, with the machine and its "Caja".
    std::unique_ptr<AnswerLog> m_answerLog;
    std::unique_ptr<LoggingRequestStore> m_store;
    bool m_answerLogReady = false; // its tables exist

    std::unique_ptr<FrmClavesAutoriza> m_window;
    bool m_closed = false;
};
