/*
 * Fills a new login window with the current parameters, runs it modally and copies the boxes back
 * only when the operator accepted. The platform list is reset to its first entry each time, and
 * the chosen index is returned in plataforma.
 */
#include "FrmAccesoRequest.h"

#include "frmAcceso.h"

#include <QComboBox>
#include <QLineEdit>

FrmAccesoRequest::FrmAccesoRequest(Session &session, ProcessTerminator terminator, QWidget *parent)
    : m_session(session), m_terminator(std::move(terminator)), m_parent(parent)
{
}

bool FrmAccesoRequest::ask(ConnectionParameters &inOut)
{
    frmAcceso window(m_session, m_terminator, m_parent);
    window.TxtDbName->setText(inOut.DbName);
    window.TxtServidor->setText(inOut.Servidor);
    window.TxtUserId->setText(inOut.UserId);
    window.TxtUserPassword->setText(inOut.UserPassword);
    window.CboPlataformaDB->setCurrentIndex(0);
    window.exec();
    // When the window closes without Aceptar, inOut keeps the values it came with.
    if (!window.Aceptar)
        return false;
    inOut.DbName = window.TxtDbName->text();
    inOut.Servidor = window.TxtServidor->text();
    inOut.UserId = window.TxtUserId->text();
    inOut.UserPassword = window.TxtUserPassword->text();
    inOut.plataforma = window.CboPlataformaDB->currentIndex();
    return true;
}
