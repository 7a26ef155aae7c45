#pragma once

#include <QString>
#include <functional>

class Session;

// The start-up of a session: wait banner, command line, the shared connection, the statistics
// connection, the lookup definitions, the configuration and the access-log row.
class Startup
{
public:
    explicit Startup(Session &session) : m_session(session) {}

    // Prepares the lookup engine with the connection string and the definitions file's path,
    // creating the file when it is missing.
    std::function<void(const QString &connString, const QString &definitionsPath)> configurarConsultas;
    // Ends the process at once (no connection could be made).
    std::function<void()> terminar;

    // Comando, when not empty, replaces the process's command line (the arguments joined with blanks).
    void IniciarAplicacion(bool UsarIni, const QString &Comando, QString &ConnString, qint32 lCursor);
    void ConectarEstadisticas();
    // Formulario "" means the executable's name.
    void RegistrarIngreso(const QString &Formulario);

    // The command line built from "DE000re.INI" for this computer and user.
    QString commandLineFromIni() const;
    // The process's own arguments joined with blanks.
    static QString processCommandLine();
    // The task-name statement of the access log; the user name escaped.
    static QString taskStatement(const QString &usuario, const QString &formulario);

    // The database name of the statistics connection (also its user); its password.
    static constexpr const char *Estadisticas = "XS_TFUNECKZTEFT";
    static constexpr const char *EstadisticasClave = "TB_REGISTRACION";

private:
    Session &m_session;
};
