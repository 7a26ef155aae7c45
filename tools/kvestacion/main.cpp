// kvestacion: plays a sales station against the suite's database. It leaves a blocked-document
// request in MA_CLAVEPIN, as the stations do, and can wait for the supervisor's answer.
//
//   kvestacion "@Server=SQLITE;@DbName=VENTAS;@Usuario=CAJA1;@Password=;"
//       --usuario CAJA1 --motivo 02 --cuenta 1001 --tc FAC --comprobante A0001-00001234
//       --mensaje "Factura por $ 150.000,00" --esperar 120            (one command line)
//   kvestacion "<connection>" --solicitud 42 --esperar 60      (waits for the answer of request 42)
//
// Prints "Solicitud <ID>"; on an answer "Autorizado <n>" and "Respuesta <text>".
// Exit status: 0 answered (or only inserted, without --esperar), 1 error (malformed arguments
// included: nothing is written then), 2 no answer in time.
#include "CommandLine.h"
#include "Connection.h"
#include "Failure.h"
#include "Recordset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <limits>
#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QString connectionString(const CommandLineValues &v)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%3;Pwd=%4;")
        .arg(NombreServidor(v.server), v.dbName, v.usuario, v.password);
}

qint32 insertRequest(Connection &cnn, const QCommandLineParser &args)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM MA_CLAVEPIN WHERE 1 = 0"), cnn, Ado::adOpenKeyset,
            Ado::adLockOptimistic);
    const QDateTime now = QDateTime::currentDateTime();
    rs.addNew();
    rs.setValue(QStringLiteral("USUARIO"), args.value(QStringLiteral("usuario")));
    rs.setValue(QStringLiteral("FECHASOLICITUD"), QDateTime(now.date(), QTime(0, 0)));
    rs.setValue(QStringLiteral("HORASOLICITUD"), now);
    rs.setValue(QStringLiteral("MOTIVO"), args.value(QStringLiteral("motivo")));
    rs.setValue(QStringLiteral("MENSAJE_1"), args.value(QStringLiteral("mensaje")));
    rs.setValue(QStringLiteral("AUTORIZADO"), 0);
    rs.setValue(QStringLiteral("CUENTA"), args.value(QStringLiteral("cuenta")));
    rs.setValue(QStringLiteral("TC"), args.value(QStringLiteral("tc")));
    rs.setValue(QStringLiteral("IdComprobante"), args.value(QStringLiteral("comprobante")));
    rs.update();
    const qint32 id = rs.value(QStringLiteral("ID")).toInt();
    rs.close();
    return id;
}

// A whole number in [minimum, maximum] written with digits only; nullopt for anything else.
std::optional<qint64> wholeNumber(const QString &text, qint64 minimum, qint64 maximum)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n < minimum || n > maximum)
        return std::nullopt;
    return n;
}

// What is wrong with the arguments, "" when nothing is: a malformed value must never be taken
// for another (an ID that is not a number would otherwise leave a new request).
QString argumentError(const QCommandLineParser &args, const CommandLineValues &values)
{
    if (args.positionalArguments().size() != 1)
        return QStringLiteral("se espera un solo texto de conexion entre comillas (hay %1)")
            .arg(args.positionalArguments().size());
    if (values.server.trimmed().isEmpty() || values.dbName.trimmed().isEmpty())
        return QStringLiteral("el texto de conexion debe indicar @Server y @DbName");
    if (args.isSet(QStringLiteral("solicitud")) &&
        !wholeNumber(args.value(QStringLiteral("solicitud")), 1, std::numeric_limits<qint32>::max()))
        return QStringLiteral("--solicitud debe ser el numero (ID) de una solicitud, no \"%1\"")
            .arg(args.value(QStringLiteral("solicitud")));
    if (!wholeNumber(args.value(QStringLiteral("esperar")), 0, 24 * 3600))
        return QStringLiteral("--esperar debe ser una cantidad de segundos entre 0 y 86400, no \"%1\"")
            .arg(args.value(QStringLiteral("esperar")));
    return {};
}

// Polls the request until its AUTORIZADO is no longer 0; false when the time runs out.
bool waitForAnswer(Connection &cnn, qint32 id, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    const QString sql = QStringLiteral("SELECT AUTORIZADO, MENSAJE_2 FROM MA_CLAVEPIN WHERE ID = %1").arg(id);
    while (true) {
        Recordset rs = cnn.execute(sql);
        if (!rs.eof() && rs.value(0).toInt() != 0) {
            out() << "Autorizado " << rs.value(0).toInt() << Qt::endl;
            out() << "Respuesta " << rs.value(1).toString() << Qt::endl;
            return true;
        }
        rs.close();
        if (clock.elapsed() >= qint64(seconds) * 1000)
            return false;
        QThread::msleep(300);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simula un puesto de venta que pide autorizacion."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("conexion"),
                                 QStringLiteral("\"@Server=...;@DbName=...;@Usuario=...;@Password=...;\""));
    const QList<QCommandLineOption> options{
        {QStringLiteral("usuario"), QStringLiteral("Usuario del puesto."), QStringLiteral("usuario"),
         QStringLiteral("CAJA1")},
        {QStringLiteral("motivo"), QStringLiteral("00 stock, 01 markup, 02 credito, 10 deuda."),
         QStringLiteral("motivo"), QStringLiteral("00")},
        {QStringLiteral("cuenta"), QStringLiteral("Cuenta del cliente."), QStringLiteral("cuenta"),
         QString()},
        {QStringLiteral("tc"), QStringLiteral("Tipo de comprobante."), QStringLiteral("tc"),
         QStringLiteral("FAC")},
        {QStringLiteral("comprobante"), QStringLiteral("Numero de comprobante."), QStringLiteral("numero"),
         QString()},
        {QStringLiteral("mensaje"), QStringLiteral("Descripcion del comprobante bloqueado."),
         QStringLiteral("texto"), QString()},
        {QStringLiteral("solicitud"), QStringLiteral("Espera la respuesta de una solicitud existente."),
         QStringLiteral("id")},
        {QStringLiteral("esperar"), QStringLiteral("Segundos a esperar la respuesta."),
         QStringLiteral("segundos"), QStringLiteral("0")},
    };
    parser.addOptions(options);
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(1);

    const CommandLineValues values = CommandLine::parse(parser.positionalArguments().value(0));
    if (const QString error = argumentError(parser, values); !error.isEmpty()) {
        QTextStream(stderr) << "Argumento invalido: " << error << Qt::endl;
        return 1;
    }
    Connection cnn;
    try {
        cnn.open(connectionString(values));
        const bool existing = parser.isSet(QStringLiteral("solicitud"));
        qint32 id = existing ? parser.value(QStringLiteral("solicitud")).trimmed().toInt() : 0;
        if (!existing) {
            id = insertRequest(cnn, parser);
            out() << "Solicitud " << id << Qt::endl;
        }
        if (existing &&
            cnn.execute(QStringLiteral("SELECT ID FROM MA_CLAVEPIN WHERE ID = %1").arg(id)).eof()) {
            QTextStream(stderr) << "No existe la solicitud " << id << Qt::endl;
            return 1;
        }
        const int seconds = parser.value(QStringLiteral("esperar")).trimmed().toInt();
        if (seconds <= 0 && !existing)
            return 0;
        return waitForAnswer(cnn, id, seconds) ? 0 : 2;
    } catch (const Failure &f) {
        QTextStream err(stderr);
        err << "Error " << f.number() << ": " << f.description() << Qt::endl;
        for (const ProviderError &e : cnn.errors().items())
            err << "  " << e.nativeError << " " << e.sqlState << " " << e.description << Qt::endl;
        return 1;
    }
}
