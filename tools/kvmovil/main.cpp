// kvmovil: the pending requests of today on the supervisors' paired phones, over HTTPS.
//
//   kvmovil "@Server=SQLITE;@DbName=VENTAS;@Usuario=SUPERVISOR;@Password=;"      serves on port 8443
//   kvmovil "<connection>" --codigo        prints a pairing code for the connection's user
//   kvmovil "<connection>" --dispositivos  lists the paired devices;  --revocar <ID> revokes one
//
// The certificate is kvmovil.crt/kvmovil.key of the program folder, created on the first start
// unless --certificado and --clave name the site's own. --http serves without TLS: anyone on the
// network could then read the device tokens and answer in a supervisor's name.
#include "CommandLine.h"
#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "DeviceRegistry.h"
#include "MobileSchema.h"
#include "MobileService.h"
#include "PairingCodes.h"
#include "ProgramFolder.h"
#include "ServiceAnnouncement.h"
#include "ServiceCertificate.h"
#include "ServiceOperator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QNetworkInterface>
#include <QTextStream>

namespace {

// A function-local static, so every caller shares one stdout stream and its buffered output stays
// in order.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The same timestamped line goes to stderr and is appended to KVMOVIL.LOG in the program folder;
// if the log file cannot be opened, the line reaches stderr only. This function also serves as the
// operator's and the service's logger.
void logLine(const QString &line)
{
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")) + line;
    QTextStream(stderr) << stamped << Qt::endl;
    QFile f(ProgramFolder::path() + QStringLiteral("KVMOVIL.LOG"));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((stamped + QLatin1Char('\n')).toUtf8());
}

// The address the phones use: the first address of this machine on the shop's network.
QString defaultHost()
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            return a.toString();
    // The fallback is reachable only from this machine, so phones need --direccion in that case.
    return QStringLiteral("127.0.0.1");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvmovil"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Solicitudes de autorizacion en los telefonos emparejados."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("conexion"),
                                 QStringLiteral("\"@Server=...;@DbName=...;@Usuario=...;@Password=...;\""));
    // Options with a value name take an argument, and puerto, escuchar and periodo have defaults;
    // http, codigo and dispositivos are plain flags.
    const QList<QCommandLineOption> options{
        {QStringLiteral("puerto"), QStringLiteral("Puerto (8443)."), QStringLiteral("puerto"),
         QStringLiteral("8443")},
        {QStringLiteral("escuchar"), QStringLiteral("Direccion local en que escucha (todas)."),
         QStringLiteral("ip"), QStringLiteral("0.0.0.0")},
        {QStringLiteral("direccion"), QStringLiteral("Nombre o direccion con que lo abren los telefonos."),
         QStringLiteral("host")},
        {QStringLiteral("certificado"), QStringLiteral("Certificado PEM propio."), QStringLiteral("archivo")},
        {QStringLiteral("clave"), QStringLiteral("Clave privada PEM propia."), QStringLiteral("archivo")},
        {QStringLiteral("http"),
         QStringLiteral("Sin TLS (solo para pruebas: los tokens viajan a la vista).")},
        {QStringLiteral("periodo"),
         QStringLiteral("Milisegundos entre consultas de solicitudes nuevas (1000)."), QStringLiteral("ms"),
         QStringLiteral("1000")},
        {QStringLiteral("codigo"),
         QStringLiteral("Crea un codigo de emparejamiento para el usuario de la conexion.")},
        {QStringLiteral("dispositivos"), QStringLiteral("Lista los dispositivos emparejados.")},
        {QStringLiteral("revocar"), QStringLiteral("Revoca un dispositivo."), QStringLiteral("id")},
    };
    parser.addOptions(options);
    parser.process(app);
    // The connection line is required; showHelp(1) prints the usage and exits with status 1.
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(1);

    // The positional arguments are joined with spaces, so a connection line that the shell split
    // into several words is read as one.
    const CommandLineValues v = CommandLine::parse(parser.positionalArguments().join(QLatin1Char(' ')));
    ServiceOperator op(logLine);
    DB_Dll db(op);
    db.setProgramFolder(ProgramFolder::path());
    db.setExecutableName(QStringLiteral("kvmovil"));
    // std::_Exit ends the process immediately, without destructors or atexit handlers.
    db.setTerminator([] { std::_Exit(1); });
    db.gUsuario = v.usuario;
    db.gDBName = v.dbName;
    db.gUserPassWord = v.password;
    db.gServidor = NombreServidor(v.server);
    // Success is read afterwards from gOpenFlag, not from a return value.
    db.OpenServerADODB(false, 3, QString(), true, false);
    if (!db.gOpenFlag) {
        logLine(QStringLiteral("No se pudo conectar con la base de datos %1 en %2").arg(v.dbName, v.server));
        return 1;
    }
    // The schema check runs before every mode, so the one-shot commands need it too; a non-empty
    // string is the error message.
    if (const QString error = MobileSchema::ensure(db); !error.isEmpty()) {
        logLine(error);
        return 1;
    }

    const bool plain = parser.isSet(QStringLiteral("http"));
    const QString host =
        parser.isSet(QStringLiteral("direccion")) ? parser.value(QStringLiteral("direccion")) : defaultHost();
    const quint16 port = quint16(parser.value(QStringLiteral("puerto")).toUInt());
    const QString base = QStringLiteral("%1://%2:%3")
                             .arg(plain ? QStringLiteral("http") : QStringLiteral("https"), host)
                             .arg(port);
    const QString folder = ProgramFolder::path();
    ServiceCertificate certificate;
    // With --http no certificate is loaded, and nullptr is passed to listen instead.
    if (!plain) {
        // The certificate is set up before the one-shot modes so that --codigo can print its
        // fingerprint. When the files are created, the phones' host and both local names are
        // passed to the creation.
        certificate =
            parser.isSet(QStringLiteral("certificado"))
                ? ServiceCertificate::load(parser.value(QStringLiteral("certificado")),
                                           parser.value(QStringLiteral("clave")))
                : ServiceCertificate::loadOrCreate(
                      folder + QStringLiteral("kvmovil.crt"), folder + QStringLiteral("kvmovil.key"),
                      {host, QStringLiteral("localhost"), QStringLiteral("127.0.0.1")});
        if (!certificate.isValid()) {
            logLine(certificate.error);
            return 1;
        }
    }

    // The one-shot modes are tested in this order, and the first one set runs and exits without
    // listening; --codigo together with --revocar only creates a code.
    if (parser.isSet(QStringLiteral("codigo"))) {
        // The code is for the connection's user; an empty code means failure and gives exit status
        // 1.
        const QString code = PairingCodes(db).create(db.gUsuario);
        if (code.isEmpty())
            return 1;
        // The code follows '#' as a URL fragment, which browsers do not send in HTTP requests.
        out() << "Codigo " << code << Qt::endl
              << "Enlace " << base << "/emparejar#codigo=" << code << Qt::endl;
        if (!plain)
            out() << "Huella " << certificate.fingerprint() << Qt::endl;
        return 0;
    }
    if (parser.isSet(QStringLiteral("dispositivos"))) {
        // One tab-separated line per device: id, name, user, created, last use and state.
        for (const Device &d : DeviceRegistry(db).list())
            out() << d.id << '\t' << d.nombre << '\t' << d.usuario << '\t'
                  << d.creado.toString(QStringLiteral("dd/MM/yyyy HH:mm")) << '\t'
                  << d.ultimoUso.toString(QStringLiteral("dd/MM/yyyy HH:mm")) << '\t'
                  << (d.revocado ? "revocado" : "activo") << Qt::endl;
        return 0;
    }
    if (parser.isSet(QStringLiteral("revocar")))
        return DeviceRegistry(db).revoke(parser.value(QStringLiteral("revocar"))) ? 0 : 1;

    MobileService::Settings settings;
    // The interval is never below 100 ms; text that is not a number gives 0, which becomes 100.
    settings.pollMs = qMax(100, parser.value(QStringLiteral("periodo")).toInt());
    // A length of zero or less means the column size could not be read, and the program stops.
    settings.replyMaxLength = MobileSchema::replyLength(db);
    if (settings.replyMaxLength <= 0) {
        logLine(QStringLiteral("No se pudo leer el tamaño de MENSAJE_2 en MA_CLAVEPIN"));
        return 1;
    }
    // The store and the service keep working with db and op, which are locals of main and live
    // until app.exec() returns.
    DbRequestStore store(db, op);
    MobileService service(db, store, settings);
    service.log = logLine;
    // A null certificate selects plain HTTP; a non-empty string is the reason listening failed.
    if (const QString error = service.listen(QHostAddress(parser.value(QStringLiteral("escuchar"))), port,
                                             plain ? nullptr : &certificate);
        !error.isEmpty()) {
        logLine(QStringLiteral("No se puede escuchar en el puerto %1: %2").arg(port).arg(error));
        return 1;
    }
    // A failed announcement is only logged and the service keeps running; in plain mode the
    // fingerprint passed is empty.
    if (const QString error =
            ServiceAnnouncement::publish(db, base, plain ? QString() : certificate.fingerprint());
        !error.isEmpty())
        logLine(QStringLiteral("No se pudo anunciar la direccion del servicio: ") + error);
    out() << "Escuchando " << base << Qt::endl;
    if (!plain)
        out() << "Huella " << certificate.fingerprint() << Qt::endl;
    // The event loop serves requests until the application quits, and its result becomes the exit
    // status.
    return app.exec();
}
