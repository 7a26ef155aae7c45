// Recovery from a dropped connection: reconnect and repeat the failed step, or ask the operator
// whether to keep trying or to close the application.
#include "DB_Dll.h"

#include "Operator.h"

QString DB_Dll::lostConnectionText() const
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") + gDBName +
           crlf + QStringLiteral(" Servidor ") + gServidor + crlf + crlf +
           QStringLiteral("Elija SI para reintentar conectarse") + crlf +
           QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
}

DB_Dll::RecoveryResult DB_Dll::RecuperaConexion(int &counter, RecoveryForm form)
{
    ReintentaConectar();
    if (gOpenFlag) {
        ++counter;
        return counter < 3 ? RecoveryResult::Repeat : RecoveryResult::Fallback;
    }
    for (;;) {
        ReintentaConectar();
        if (form == RecoveryForm::A) {
            if (gOpenFlag)
                return RecoveryResult::Repeat;
            // The counter keeps growing, so once it has reached 3 every failed attempt asks.
            if (++counter < 3)
                continue;
        } else if (gOpenFlag) {
            ++counter;
            return counter < 3 ? RecoveryResult::Repeat : RecoveryResult::Fallback;
        }
        const int answer = m_operator.messageBox(lostConnectionText(), MsgBox::YesNo | MsgBox::Critical,
                                                 QStringLiteral("AVISO AL OPERADOR"));
        if (answer != MsgBox::Yes)
            terminateProcess();
    }
}
