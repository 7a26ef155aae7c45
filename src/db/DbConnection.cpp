// The database object's state and the three ways of opening its connection.
#include "DB_Dll.h"

#include "DbText.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "StepRunner.h"
#include "TkFileDialog.h"
#include "TkFunctions.h"

#include <cstdlib>

namespace DbSeams {
// The default terminator: std::_Exit ends the process at once, without running destructors or
// atexit handlers, so nothing after a call to it runs.
ProcessTerminator immediateExit()
{
    return [] { std::_Exit(0); };
}
} // namespace DbSeams

// The terminator, program folder and executable name are fixed here at construction; the setters
// in the header replace them afterwards.
DB_Dll::DB_Dll(Operator &op, ProviderFactory factory)
    : m_operator(op), m_factory(std::move(factory)), m_terminator(DbSeams::immediateExit()),
      m_programFolder(ProgramFolder::path()), m_executableName(ProgramFolder::executableName())
{
}

DB_Dll::~DB_Dll() = default;

// The connection is built unopened from the factory on first use and owned by m_cnn; each later
// call returns that same object.
Connection &DB_Dll::gCnn()
{
    if (!m_cnn)
        m_cnn = std::make_unique<Connection>(m_factory);
    return *m_cnn;
}

TkFileDialog &DB_Dll::CmdDlg()
{
    if (!m_cmdDlg)
        m_cmdDlg = std::make_unique<TkFileDialog>(m_operator);
    return *m_cmdDlg;
}

// Reads gConnString on every call, so the answer follows the last string stored by ArmarCadena,
// OpenServerADODB or OpenLocalADODB, not gProveedor.
bool DB_Dll::isOracle() const
{
    return ConnectionString(gConnString).isOracle();
}

void DB_Dll::terminateProcess()
{
    m_terminator();
    // A terminator that returns would let the failed operation go on as if nothing happened.
    throw ApplicationTerminated{};
}

// A '#' anywhere in gServidor selects the Oracle string, whose Data Source is gDBName and which
// ignores gExtended. Otherwise, for example, server SRV1, database VENTAS, user U and password P
// give "PROVIDER=SQLOLEDB;Server=SRV1;Database =VENTAS;UId=U;Pwd=P;" followed by gExtended.
void DB_Dll::ArmarCadena()
{
    if (gServidor.contains(QLatin1Char('#'))) {
        gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName +
                      QStringLiteral(";User Id=") + gUsuario + QStringLiteral(";Password=") + gUserPassWord +
                      QStringLiteral(";");
        return;
    }
    gConnString = QStringLiteral("PROVIDER=") + pSQLOLEDB + QStringLiteral(";");
    gConnString += QStringLiteral("Server=") + gServidor + QStringLiteral(";");
    gConnString += QStringLiteral("Database =") + gDBName + QStringLiteral(";");
    gConnString += QStringLiteral("UId=") + gUsuario + QStringLiteral(";");
    gConnString += QStringLiteral("Pwd=") + gUserPassWord + QStringLiteral(";");
    gConnString += gExtended;
}

// The window starts filled with the current parameters. Without a request object the call counts
// as cancelled, and on cancel the parameters stay untouched.
bool DB_Dll::PedirParametros()
{
    ConnectionParameters p{gDBName, gServidor, gUsuario, gUserPassWord, 0};
    const bool accepted = m_parametersRequest && m_parametersRequest->ask(p);
    if (!accepted) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = p.DbName;
    gServidor = p.Servidor;
    gUsuario = p.UserId;
    gUserPassWord = p.UserPassword;
    // A platform above 0 means Oracle. The '#' is added only when absent, so ArmarCadena picks the
    // Oracle string without the mark being doubled.
    if (p.plataforma > 0) {
        gProveedor = pORAOLEDB;
        if (!gServidor.contains(QLatin1Char('#')))
            gServidor.prepend(QLatin1Char('#'));
    } else {
        gProveedor = pSQLOLEDB;
    }
    return true;
}

QString DB_Dll::connectionErrorText(const ProviderError &e) const
{
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    const QString diagnostic =
        QStringLiteral(" Estado de Sql: ") + e.sqlState + cr + QStringLiteral("Numero de Error: ") +
        QString::number(e.number) + cr + QStringLiteral("Descripcion: ") + e.description + cr +
        QStringLiteral("Codigo Nativo: ") + QString::number(e.nativeError) + cr + crlf +
        QStringLiteral("Nombre de Proceso: ") + m_executableName + cr + crlf + crlf;
    // The embedded engine has no server, instance or logins: the hints about them would name causes
    // that cannot be, while its own description names the file.
    const ConnectionString cs(gConnString);
    // Only the first provider error is shown. The key is read as "Server" or "Data Source",
    // whichever the string holds.
    if (ConnectionString::isEmbeddedServer(cs.valueOf({"Server", "Data Source"})))
        return diagnostic + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    return diagnostic + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
           QStringLiteral(
               "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
               "por ejemplo : ") +
           gServidor + QStringLiteral("\\VEXALIN") + crlf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gUsuario +
           QStringLiteral(" existe") + crlf + crlf + crlf +
           QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, qint32 lCursor, const QString &ConnString,
                             bool ValidaAdmin, bool MuestraError)
{
    // The flag is set before anything is tried; each way the policy leaves resets it to false.
    gOpenFlag = true;
    if (gProveedor.isEmpty())
        gProveedor = pSQLOLEDB;

    bool closedOnce = false;
    // A failure saying the connection is already open closes it and repeats the step, at most once
    // per call. Failures of that close are swallowed.
    auto closeAndRepeat = [&](const Failure &f) {
        if (f.number() != Failure::ObjectOpen || closedOnce)
            return false;
        closedOnce = true;
        try {
            gCnn().close();
        } catch (const Failure &) {
        }
        return true;
    };
    // The policy is checked in this order: close and repeat, silent leave when MuestraError is
    // false, the Yes/No diagnostic when the provider left errors, and a plain message otherwise.
    StepRunner run([&](const Failure &f) {
        if (closeAndRepeat(f))
            return StepOutcome::Retry;
        if (!MuestraError) {
            gOpenFlag = false;
            return StepOutcome::Leave;
        }
        if (!gCnn().errors().isEmpty()) {
            const int answer = m_operator.messageBox(connectionErrorText(gCnn().errors().first()),
                                                     MsgBox::YesNo | MsgBox::Critical,
                                                     QStringLiteral(" Error de Conexion a Base de Datos"));
            if (answer != MsgBox::Yes) {
                gOpenFlag = false;
                return StepOutcome::Leave;
            }
            // Clearing the list makes the next failure's own error the first one shown.
            gCnn().errors().clear();
            if (m_parametersRequest)
                m_parametersRequest->hide();
            // Asking again only makes sense with new parameters; a cancelled window ends here.
            if (!PedirParametros())
                return StepOutcome::Leave;
            ArmarCadena();
            return StepOutcome::Retry;
        }
        m_operator.messageBox(f.description(), MsgBox::OkOnly, m_executableName);
        gOpenFlag = false; // the connection is not open, whatever the list said
        return StepOutcome::Leave;
    });

    // An explicit ConnString is used as given, but PideParametrosSQL then rebuilds the string from
    // the new parameters and discards it.
    if (ConnString.trimmed().isEmpty())
        ArmarCadena();
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        if (!PedirParametros())
            return;
        ArmarCadena();
    }
    // A Retry from the policy runs this lambda again, now with the string rebuilt from the new
    // parameters.
    if (!run.run([&] {
            gCnn().setCursorLocation(lCursor);
            gCnn().open(gConnString, QString(), QString(), -1);
        }))
        return;
    // Without validation every user counts as administrator, and the database checks below are
    // skipped.
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    // With no database name, no users table, or a failed step, gEsAdmin keeps whatever value it
    // had before.
    if (gDBName.trimmed().isEmpty())
        return;
    if (!run.run([&] { gCnn().setDefaultDatabase(gDBName); }))
        return;
    bool usersTable = false;
    if (!run.run([&] { usersTable = ExisteTablaDB(QStringLiteral("TA_USUARIOS")); }) || !usersTable)
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    // The user is an administrator only when the Administrador column of the row whose nombre is
    // gUsuario reads as the number 1.
    run.run([&] {
        const QVariant flag =
            DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                       QStringLiteral("nombre"), 8, QString(), true, false);
        gEsAdmin = DbText::numericValue(TkFunctions::NullToEmpty(flag)) == 1.0;
    });
}

// Reopens with the connection's own stored string plus gUsuario and gUserPassWord. A failure from
// closing an already closed connection is skipped, a provider failure leaves, and any other
// failure follows the operator's answer to TratamientoErrores.
void DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    StepRunner run([&](const Failure &f) {
        if (f.number() == Failure::ObjectClosed)
            return StepOutcome::Next;
        gOpenFlag = false;
        if (f.number() == Failure::ProviderFailure)
            return StepOutcome::Leave;
        return Policies::outcomeOfAnswer(
            TratamientoErrores(f, std::nullopt, QStringLiteral("AbrirRecordset")));
    });
    run.run([&] { gCnn().setCommandTimeout(90); });
    run.run([&] { gCnn().close(); });
    run.run([&] { gCnn().open(gCnn().connectionString(), gUsuario, gUserPassWord, -1); });
    // Skipping a failed open must not report the connection as open.
    run.run([&] { gOpenFlag = gCnn().isOpen(); });
}

// gDBName changes only when a file was chosen.
void DB_Dll::BuscarBase(bool &cancelled)
{
    TkFileDialog &dlg = CmdDlg();
    dlg.SetDialogTitle(QStringLiteral("Buscar Base de Datos"));
    dlg.SetFilter(QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
    dlg.ShowOpen();
    cancelled = dlg.WasCancelled() != 0;
    if (!cancelled)
        gDBName = dlg.GetFileName();
}

void DB_Dll::OpenLocalADODB(const QString &ConnString, const QString &CadenaID, const QString &CadenaPWD)
{
    bool storedPasswordTried = false;
    // The loop repeats until the open succeeds or the operator gives up. gConnString is stored
    // only after a successful open.
    for (;;) {
        bool cancelled = false;
        if (gDBName.trimmed().isEmpty()) {
            BuscarBase(cancelled);
            if (cancelled) {
                gOpenFlag = false;
                return;
            }
        }
        const QString cs = !ConnString.isEmpty()
                               ? ConnString
                               : QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") +
                                     QStringLiteral("Data Source =") + gDBName + QStringLiteral(";") +
                                     CadenaID + QStringLiteral("=") + gUsuario + QStringLiteral(";") +
                                     CadenaPWD + QStringLiteral("=") + gUserPassWord + QStringLiteral(";") +
                                     gExtended;
        try {
            gCnn().open(cs, QString(), QString(), -1);
            gConnString = cs;
            gOpenFlag = true;
            return;
        } catch (const Failure &f) {
            const QString state = gCnn().errors().isEmpty() ? QString() : gCnn().errors().first().sqlState;
            // These three states send the operator to pick another file; cancelling that choice
            // gives up.
            if (state == QLatin1String("3024") || state == QLatin1String("3051") ||
                state == QLatin1String("3044")) {
                BuscarBase(cancelled);
                if (!cancelled)
                    continue;
                gOpenFlag = false;
                return;
            }
            // gExtended keeps the password clause on the object, so later opens without ConnString
            // carry it as well.
            if (state == QLatin1String("3031")) {
                // The stored password is tried once; after that, or without it, the operator types it.
                if (gIgnoraPassWord.toBool() && !storedPasswordTried) {
                    storedPasswordTried = true;
                    gExtended =
                        QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord + QStringLiteral(";");
                    continue;
                }
                const QString answer = m_operator.inputBox(QStringLiteral("ingrese el password:"),
                                                           QStringLiteral("Password Access"));
                // An empty answer counts as giving up.
                if (!answer.isEmpty()) {
                    gExtended =
                        QStringLiteral(" Jet OLEDB:Database Password=") + answer + QStringLiteral(";");
                    continue;
                }
                gOpenFlag = false;
                return;
            }
            // Any other failure is shown with its number and description, and the open is
            // abandoned.
            m_operator.messageBox(QString::number(f.number()) + QStringLiteral("  ") + f.description(),
                                  MsgBox::OkOnly | MsgBox::Critical, m_executableName);
            gOpenFlag = false;
            return;
        }
    }
}
