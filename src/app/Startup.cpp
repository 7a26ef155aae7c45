/*
 * Runs the program's start-up as a chain of steps under StepRunner. It shows the wait banner and
 * picks the command line: an explicit one, then the process arguments, then the INI file. It
 * parses that line into the session and the main connection and opens the connection, then opens
 * the statistics connection and sets the timeout and isolation level. When a database name is
 * known, it configures lookups and loads the configuration, and it ends by recording the access
 * row in Control_Acceso. IniciarAplicacion's steps follow startupPolicy, while
 * ConectarEstadisticas and RegistrarIngreso skip failing steps silently.
 */
#include "Startup.h"

#include "CommandLine.h"
#include "ConfigStore.h"
#include "DB_Dll.h"
#include "DatePatterns.h"
#include "Dll_Display.h"
#include "ScriptRunner.h"
#include "Session.h"
#include "Settings.h"
#include "StepRunner.h"
#include "TkAppHost.h"
#include "TkFunctions.h"
#include "TkIniFile.h"
#include "TkSystem.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Error 5 (invalid argument) abandons the failing step and the start-up goes on; any other error
// ends the start-up quietly. Either way the wait banner closes.
FailurePolicy startupPolicy(Session &session)
{
    // The policy keeps a reference to the session, so it is only usable while that session lives.
    return [&session](const Failure &f) {
        if (session.hasWaitBanner())
            session.waitBanner().CartelCerrar();
        return f.number() == Failure::InvalidProcedureCall ? StepOutcome::Next : StepOutcome::Leave;
    };
}

} // namespace

QString Startup::processCommandLine()
{
    // The first argument is the program itself and is dropped; the rest are joined with single
    // spaces. For example, the arguments "@Server=a;" and "@Caja=2" give "@Server=a; @Caja=2".
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

QString Startup::commandLineFromIni() const
{
    TkIniFile &ini = m_session.tkIniFile();
    // The section is the machine and login names in upper case. For example, machine "pc1" and
    // login "ana" give "PC1|ANABaseDeDatos".
    const QString section = TkSystem::ComputerName().toUpper() + QLatin1Char('|') +
                            TkSystem::LoginName().toUpper() + QStringLiteral("BaseDeDatos");
    const QString file = QStringLiteral("DE000re.INI");
    // Every "|" is removed from each value read.
    auto read = [&](const Settings::Setting &setting) {
        return TkFunctions::RemoveChars(ini.ReadIniValue(file, section, setting.key, setting.defaultValue),
                                        QStringLiteral("|"));
    };
    // The user and password are stored encoded. The default is encoded before the read so that
    // decoding a missing entry gives back the plain default.
    auto readEncoded = [&](const Settings::Setting &setting) {
        return TkFunctions::RemoveChars(
            TkFunctions::DecodeText(
                ini.ReadIniValue(file, section, setting.key, TkFunctions::EncodeText(setting.defaultValue))),
            QStringLiteral("|"));
    };
    const QString servidor = read(Settings::IniServidor);
    const QString dbName = read(Settings::IniDbName);
    const QString usuario = readEncoded(Settings::IniUsuario);
    const QString password = readEncoded(Settings::IniUserPassWord);
    // The values become a line in the same form an explicit command line takes, and parse() reads
    // them back later.
    return CommandLine::build(servidor, dbName, usuario, password);
}

void Startup::IniciarAplicacion(bool UsarIni, const QString &Comando, QString &ConnString, qint32 lCursor)
{
    Session &s = m_session;
    DB_Dll &db = s.gDB();
    StepRunner steps(startupPolicy(s));
    bool cancelado = false;
    QString comando;

    steps.run([&] {
        Dll_Display &banner = s.waitBanner();
        banner.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
        banner.CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")),
                             QVariant(s.executableName()), QVariant(QStringLiteral("Espere por favor")));
    });
    // The help file of the Windows stations has no counterpart here.
    steps.run([&] {
        // An explicit Comando always wins. The INI file is read only when UsarIni is set and the
        // line found is blank.
        comando = Comando.isEmpty() ? processCommandLine() : Comando;
        if (comando.trimmed().isEmpty() && UsarIni)
            comando = commandLineFromIni();
    });

    // When the connection is already open, the command line is not parsed and the session keeps
    // its current values.
    if (!db.gOpenFlag) {
        steps.run([&] {
            const CommandLineValues v = CommandLine::parse(comando);
            s.gParametroAdicional = v.parametroAdicional;
            s.gMenu = v.menu;
            s.gUsuarioLogeado = v.usuarioLogeado;
            s.gCaja = v.caja;
            db.gUsuario = v.usuario;
            db.gDBName = v.dbName;
            db.gUserPassWord = v.password;
            db.gServidor = NombreServidor(v.server);
            // A blank server or user makes the open ask for them. For example "@Server=x;" with no
            // @Usuario sets pide.
            const bool pide = v.server.trimmed().isEmpty() || v.usuario.trimmed().isEmpty();
            db.OpenServerADODB(pide, lCursor, ConnString, true, true);
        });
        // If the policy ended the start-up while opening, no further step runs.
        if (steps.hasLeft())
            return;
        // Without a connection the banner is closed, the terminator (when set) is called, and the
        // start-up stops here.
        if (!db.gOpenFlag) {
            if (s.hasWaitBanner())
                s.waitBanner().CartelCerrar();
            if (terminar)
                terminar();
            return;
        }
        steps.run([&] { ConectarEstadisticas(); });
        // The logged user becomes the connection's user, replacing the @UsuarioLogeado taken from
        // the command line.
        steps.run([&] { s.gUsuarioLogeado = db.gUsuario; });
        steps.run([&] {
            db.gCnn().setCommandTimeout(s.gTimeOut);
            db.gCnn().setIsolationLevel(Ado::adXactReadUncommitted);
        });
    }

    // The lookup and configuration steps only run when a database name is known.
    if (!db.gDBName.isEmpty()) {
        steps.run([&] { s.tkAppHost().SetAppPath(s.programFolder()); });
        steps.run([&] { db.gCnn().setDefaultDatabase(db.gDBName); });
        steps.run([&] {
            if (configurarConsultas)
                configurarConsultas(db.gConnString, s.programFolder() + QStringLiteral("consultas.kvn"));
        });
        // The default database is set again once the lookup engine has been configured.
        steps.run([&] { db.gCnn().setDefaultDatabase(db.gDBName); });
        steps.run([&] { CargarConfiguracion(s, s.programFolder()); });
    }
    // An empty form name makes the access row use the executable's name.
    steps.run([&] { RegistrarIngreso(QString()); });
    steps.run([&] { s.waitBanner().CartelCerrar(); });
}

void Startup::ConectarEstadisticas()
{
    Session &s = m_session;
    // 90 seconds stands until the statistics connection is read, so it is what remains when that
    // connection does not open.
    s.gTimeOut = 90;
    DB_Dll &est = s.gCnnEstadisticas();
    StepRunner steps(Policies::skipSilently());
    // A connection left open is closed first, so the settings below apply when it opens again.
    steps.run([&] {
        if (est.gCnn().isOpen())
            est.gCnn().close();
    });
    est.gProveedor = DB_Dll::pSQLOLEDB;
    est.gServidor = s.gDB().gServidor;
    est.gDBName = QLatin1String(Estadisticas);
    est.gUsuario = QLatin1String(Estadisticas);
    est.gUserPassWord = QLatin1String(EstadisticasClave);
    steps.run([&] { est.OpenServerADODB(false, 3, QString(), true, false); });
    if (!est.gOpenFlag)
        return;
    steps.run([&] { est.gCnn().setDefaultDatabase(QLatin1String(Estadisticas)); });
    steps.run([&] {
        QString aux;
        // The stored timeout text is rounded to whole seconds; for example "30.6" gives 31. A
        // result of 0 is written back to the configuration.
        s.gTimeOut = qint16(qRound(TkFunctions::TextToDouble(CfgKV(s, Settings::TimeOut.key, aux))));
        if (s.gTimeOut == 0)
            GrabaCfgKV(s, Settings::TimeOut.key, 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    });
    // When the configured timeout is 0, the setting's default is used instead.
    if (s.gTimeOut == 0)
        s.gTimeOut = qint16(Settings::TimeOut.defaultValue.toInt());
}

// The user and form name are passed through EscapeQuotes. The form is matched with LIKE '%...%',
// so any process whose name contains it matches.
QString Startup::taskStatement(const QString &usuario, const QString &formulario)
{
    // The blank before the user's closing quote is the suite's own; SQL Server ignores trailing blanks.
    return QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
           QStringLiteral(
               " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
           QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + TkFunctions::EscapeQuotes(usuario) +
           QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + TkFunctions::EscapeQuotes(formulario) +
           QStringLiteral("%')");
}

void Startup::RegistrarIngreso(const QString &Formulario)
{
    Session &s = m_session;
    DB_Dll &db = s.gDB();
    StepRunner steps(Policies::skipSilently());
    // With no form name given, the executable's name is used.
    const QString form = Formulario.isEmpty() ? s.executableName() : Formulario;
    s.gUsuarioLogeado = db.gUsuario;

    QString tarea;
    steps.run([&] {
        Recordset rs;
        db.AbrirRecordset(taskStatement(s.gUsuarioLogeado, form), rs);
        // The task is the first row's Nombre. When no row is found, a user named like the database
        // or as the supervisor still gets the program's name as the task.
        if (rs.isOpen() && !rs.eof())
            tarea = TkFunctions::NullToEmpty(rs.value(QStringLiteral("Nombre")));
        else if (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0 ||
                 db.gUsuario.compare(QLatin1String("SUPERVISOR KORVANE MC"), Qt::CaseInsensitive) == 0)
            tarea = s.executableName();
        db.CierraRecordset(rs);
    });

    const QString maquina = TkSystem::ComputerName().trimmed().toUpper();
    const QString usuario = s.gUsuarioLogeado.trimmed().toUpper();
    const QString formulario = form.trimmed().toUpper();
    steps.run([&] {
        StatementBuilder &b = s.sentencias;
        // The builder is reset to a single empty statement, so fields from an earlier use are not
        // carried into this insert.
        b.gSentencias = QStringList{QString()};
        b.AgregarCampo(QStringLiteral("Maquina"), maquina, QStringLiteral("'"), true);
        b.AgregarCampo(QStringLiteral("Usuario"), usuario, QStringLiteral("'"), false);
        b.AgregarCampo(QStringLiteral("Formulario"), formulario, QStringLiteral("'"), false);
        b.AgregarCampo(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
        // The entry time is written with the session's own date and time formats, joined by a
        // blank.
        b.AgregarCampo(QStringLiteral("Ingreso"),
                       DatePatterns::format(s.now(), FormatoFecha() + QLatin1Char(' ') + FormatoHora()),
                       QStringLiteral("'"), false);
        b.AgregarCampo(QStringLiteral("NombreUsuario"), s.gUsuarioLogeado, QStringLiteral("'"), false);
        ArmarSentencia(b.gCamposValores, b.gSentencias, QStringLiteral("Control_Acceso"), false, QString(),
                       false);
        bool hayError = false;
        qint32 nroError = 0;
        QString ejecutado, mensaje;
        // The error values the script reports are not read afterwards; any failure of this step is
        // skipped silently.
        GActualizarDatoScript(s, b.gSentencias, hayError, nroError, false, false, ejecutado, mensaje, true);
    });
    // The session's own row: the newest open row of this machine, user and program. (Reading the
    // first row of the table, as the suite once did, could close another session's row at exit.)
    steps.run([&] {
        Recordset rs;
        db.AbrirRecordset(
            QStringLiteral("SELECT MAX(ID) AS ID FROM Control_Acceso  with(nolock)  WHERE EGRESO IS NULL AND "
                           "Maquina = '%1' AND Usuario = '%2' AND Formulario = '%3'")
                .arg(TkFunctions::EscapeQuotes(maquina), TkFunctions::EscapeQuotes(usuario),
                     TkFunctions::EscapeQuotes(formulario)),
            rs);
        // MAX(ID) picks the newest open row. When none is read, gIdAcceso keeps its earlier value.
        if (rs.isOpen() && !rs.eof())
            s.gIdAcceso = rs.value(0).toInt();
        db.CierraRecordset(rs);
    });
}
