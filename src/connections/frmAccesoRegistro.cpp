// The login window's registration of a new connection, its command runner and the desktop shortcut.
#include "frmAcceso.h"

#include "BasesWriter.h"
#include "CommandLine.h"
#include "DB_Dll.h"
#include "DesktopShortcut.h"
#include "ErrorReport.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "RegistrationStore.h"
#include "Session.h"
#include "ShellHelpers.h"
#include "SqliteProvider.h"
#include "StepRunner.h"
#include "TextFile.h"
#include "TkFunctions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>

namespace {
const QString DataSourceTool = QStringLiteral("Tarvel");

// Failures the registration passes over: the connection was already closed, and the service
// codes the suite's own registration tolerates.
bool passedOver(qint32 number)
{
    switch (number) {
    case Failure::ObjectClosed:
    case -2147023840:
    case 1056:
    case 440:
    case 20480:
        return true;
    default:
        return false;
    }
}
} // namespace

void frmAcceso::registrarMessage(const Failure &failure)
{
    const QString number = failure.number() >= 0 ? QLatin1Char(' ') + QString::number(failure.number())
                                                 : QString::number(failure.number());
    m_session.operatorSeam().messageBox(QStringLiteral("SQL Server start failed.  ") + QLatin1Char('\r') +
                                            QStringLiteral("SQL-DMO error:  ") + number + QLatin1Char(' ') +
                                            failure.description(),
                                        MsgBox::OkOnly, m_session.executableName());
}

void frmAcceso::CmdRegistrar_Click()
{
    RegistrationStore &store = *m_registration;
    Operator &op = m_session.operatorSeam();
    bool resumeAtStep6 = false;
    auto policy = [&](const Failure &f) {
        if (passedOver(f.number()))
            return StepOutcome::Next;
        registrarMessage(f);
        resumeAtStep6 = true;
        return StepOutcome::Leave;
    };

    // Steps 1 to 5: the key, the port, the boxes, the test connection and the login.
    StepRunner run(policy);
    bool stop = false;
    auto step = [&](const std::function<void()> &fn) { return !stop && run.run(fn); };
    QString key;
    auto grabar = [&] {
        const QString dbName = TxtDbName->text();
        if (!GrabarConexion(key, dbName, dbName, dbName, TxtServidor->text(), false))
            throw Failure(75, QStringLiteral("Path/File access error"), m_session.executableName());
    };
    step([&] {
        key = connectionKey(TxtDbName->text(), TxtServidor->text());
        m_seleccion.Servidor.clear();
        DatosBase(key);
        if (!m_seleccion.Servidor.trimmed().isEmpty()) {
            op.messageBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                          MsgBox::OkOnly | MsgBox::Information, QStringLiteral("Atencion"));
            stop = true;
            return;
        }
        // BASES.TXT has no way to hold some texts; say which before trying anything.
        const QList<QPair<QString, QString>> values{
            {QStringLiteral("El nombre de la base de datos"), TxtDbName->text()},
            {QStringLiteral("El servidor"), TxtServidor->text()}};
        for (const auto &[what, value] : values) {
            const QString why = BasesWriter::refusal(value);
            if (why.isEmpty())
                continue;
            op.messageBox(QStringLiteral("%1 \"%2\" %3: la conexion no se puede registrar en BASES.TXT.")
                              .arg(what, value.trimmed(), why),
                          MsgBox::OkOnly | MsgBox::Exclamation, QStringLiteral("Atencion"));
            stop = true;
            return;
        }
    });
    step([&] {
        const double port = TkFunctions::TextToDouble(TxtPuerto->text());
        Puerto = port == 0 ? 1433.0 : port;
    });
    step([&] {
        for (QLineEdit *box : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
            box->setText(box->text().trimmed());
    });
    bool tested = false;
    step([&] {
        const QString name = TxtDbName->text().toUpper();
        tested = ExisteBaseDeDatos(TxtServidor->text(), name, name, name, DB_Dll::pSQLOLEDB);
    });
    if (tested) {
        step(grabar);
    } else {
        step([&] {
            if (store.connectionOpen())
                store.closeConnection();
        });
        step([&] {
            store.login(TxtServidor->text(), TxtUserId->text(), TxtUserPassword->text(), TxtDbName->text());
        });
        step([&] {
            if (store.loggedIn())
                return grabar();
            op.messageBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                              QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                          MsgBox::OkOnly | MsgBox::Information, QStringLiteral("AVISO AL OPERADOR"));
            stop = true;
        });
    }
    if (stop)
        return;

    // Steps 6 and 7. A failure here shows its message and goes back to step 6 once; the tool is
    // never started a second time by the same registration.
    bool toolTried = false;
    for (int pass = 0; pass < 2; ++pass) {
        resumeAtStep6 = false;
        StepRunner tail(policy);
        tail.run([&] {
            if (toolTried)
                return;
            toolTried = true;
            startDataSourceTool(TxtServidor->text(), TxtDbName->text());
        });
        tail.run([&] { store.closeConnection(); });
        tail.run([&] { llenarlist(); });
        if (!resumeAtStep6)
            break;
    }
}

bool frmAcceso::startDataSourceTool(const QString &servidor, const QString &dbName)
{
    const QString folder = TkFunctions::EnsureTrailingSeparator(m_session.programFolder());
    const QString program = TextFile::findCaseInsensitive(folder, DataSourceTool);
    if (!ExisteArchivo(program))
        return false;
    // The tool takes its whole command line as one argument, as the suite writes it.
    const QString arguments =
        QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + dbName + QLatin1Char(';');
    if (!QProcess::startDetached(program, {arguments}, folder))
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                      m_session.executableName());
    return true;
}

bool frmAcceso::ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                                  const QString &Password, const QString &Proveedor)
{
    return m_registration->existeBaseDeDatos(Servidor, Dbname, Usuario, Password, Proveedor);
}

bool frmAcceso::EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto)
{
    const QStringList parts = QProcess::splitCommand(Archivo);
    if (parts.isEmpty()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    QProcess process;
    process.setProgram(parts.first());
    process.setArguments(parts.mid(1));
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // The window keeps answering while the command runs.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

void frmAcceso::CmdLineaComando_Click()
{
    // The shortcut opens this window again with the server and database filled in; the user and
    // password are typed at each start, never stored in a file anyone can read.
    auto value = [this](const QLineEdit *box) {
        const QString text = box->text().trimmed();
        return text == hintOf(box) ? QString() : text;
    };
    QString server = value(TxtServidor);
    if (CboPlataformaDB->currentIndex() > 0 && !server.isEmpty() && !server.contains(QLatin1Char('#')))
        server.prepend(QLatin1Char('#'));
    const QString folder = TkFunctions::EnsureTrailingSeparator(m_session.programFolder());
    DesktopShortcut shortcut;
    // The program that runs now, wherever it is; the program folder may be elsewhere (named by
    // the environment), and the shortcut's program must then be told so too.
    shortcut.program = QCoreApplication::applicationFilePath();
    for (const char *variable : {ProgramFolder::EnvironmentVariable, SqliteProvider::DataFolderVariable}) {
        const QString value = qEnvironmentVariable(variable).trimmed();
        if (!value.isEmpty())
            shortcut.environment << QLatin1String(variable) + QLatin1Char('=') + QDir(value).absolutePath();
    }
    shortcut.arguments = {CommandLine::build(server, value(TxtDbName), QString(), QString())};
    shortcut.icon = DesktopShortcut::installIcon(folder, m_session.executableName());
    QString error;
    const QString desktop = DesktopShortcut::desktopFolder();
    if (!shortcut.save(desktop, &error))
        AvisoOperador(m_session, Failure(75, error, m_session.executableName()),
                      MsgBox::OkOnly | MsgBox::Critical, QStringLiteral("CmdLineaComando"));
}
