#pragma once

#include <QString>
#include <QStringList>

class Session;

// Runs the statements of Script (blank items skipped) as one transaction on the shared connection.
// When the database reports errors the transaction is rolled back, the failure is recorded in
// AUX_ERR and, with MostrarMensaje, the errors are shown ("Aviso al Operador!"). A duplicate key
// (2627) with IgnoraDuplicados, or a constraint conflict (547) with IgnoraFK, is still rolled back
// and recorded but not shown; MensajeError then holds the database's description.
// A script with nothing to send returns at once with HayError false and NroError untouched.
void GActualizarDatoScript(Session &session, const QStringList &Script, bool &HayError, qint32 &NroError,
                           bool IgnoraDuplicados, bool IgnoraFK, QString &SqlEjecutado, QString &MensajeError,
                           bool MostrarMensaje);
