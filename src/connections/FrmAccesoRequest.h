#pragma once

#include "DbSeams.h"

class QWidget;
class Session;

// The database object's request for connection parameters, answered with the login window: each
// request shows a fresh frmAcceso modally with the current values and gives back what the operator
// accepted. Cancelling the window ends the program through `terminator`.
class FrmAccesoRequest : public ConnectionParametersRequest
{
public:
    FrmAccesoRequest(Session &session, ProcessTerminator terminator, QWidget *parent = nullptr);

    bool ask(ConnectionParameters &inOut) override;
    // Each window is closed before ask returns, so there is never one left to hide.
    void hide() override {}

private:
    Session &m_session;
    ProcessTerminator m_terminator;
    QWidget *m_parent;
};
