#pragma once

#include <QString>
#include <functional>

// What the database object needs from the program around it, handed in instead of reached for:
// the connection window lives in a higher folder, and ending the process is the program's business.

// The values the connection window shows and gives back.
struct ConnectionParameters
{
    QString DbName;
    QString Servidor;
    QString UserId;
    QString UserPassword;
    int plataforma = 0; // index of the platform list: 0 SQL Server, above 0 Oracle
};

// Asks the operator for connection parameters (the login window). The application wires the real
// window; without one the database object behaves as if the operator cancelled.
class ConnectionParametersRequest
{
public:
    virtual ~ConnectionParametersRequest() = default;
    // Shows the window modally with the values of inOut; true (and the new values) when accepted.
    virtual bool ask(ConnectionParameters &inOut) = 0;
    // Hides the window if it is still showing (before asking again after a failed connection).
    virtual void hide() {}
};

// Ends the process at once, without clean-up. The real one never returns.
using ProcessTerminator = std::function<void()>;

namespace DbSeams {
// std::_Exit: no destructors, no handlers, as the operator asked to close the application.
ProcessTerminator immediateExit();
} // namespace DbSeams
