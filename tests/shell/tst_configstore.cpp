/*
 * Tests the configuration reads and writes on a ShellFixture session. Cfg reads one key from the
 * main database and CfgKV from the statistics one, CargarConfiguracion fills the session's
 * Configuracion from many keys and the logged-in user's row, and GrabaCfgKV writes one key to the
 * statistics database. Each test inserts rows through the small SQL helpers below, opens both
 * databases, makes the call and compares a returned value, a field read through the fields()
 * table, or a value read back from the file with scalar(). The operator's record must stay empty
 * except where a failing read is meant to ask.
 */
#include "ConfigStore.h"
#include "ShellFixture.h"

#include <QtTest>
#include <functional>

namespace {

// Key and value are placed into the SQL as given, so a quote inside them must be written doubled,
// as the O''HIGGINS row does.
QString kv(const QString &key, const QString &value)
{
    return QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('%1', '%2', NULL)")
        .arg(key, value);
}

QString kvNull(const QString &key)
{
    return QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('%1', NULL)").arg(key);
}

// A null unegocio becomes SQL NULL and any other value is quoted; verproforma goes in as a number.
QString user(const QString &name, const QString &unegocio, int verproforma)
{
    return QStringLiteral("INSERT INTO ta_usuarios (Nombre, UNegocio, verproforma) VALUES ('%1', %2, %3)")
        .arg(name,
             unegocio.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + unegocio + QLatin1Char('\''))
        .arg(verproforma);
}

using Reader = std::function<QVariant(const Configuracion &)>;

// The fields the table below checks, by name.
const QHash<QString, Reader> &fields()
{
    static const QHash<QString, Reader> all = {
        {"MostrarStockenConsultas",
         [](const Configuracion &c) { return QVariant(c.MostrarStockenConsultas); }},
        {"TituloClientes", [](const Configuracion &c) { return QVariant(c.TituloClientes); }},
        {"CantidadDecimales", [](const Configuracion &c) { return QVariant(c.CantidadDecimales); }},
        {"SS_CONFIDENCIALIDAD", [](const Configuracion &c) { return QVariant(c.SS_CONFIDENCIALIDAD); }},
        {"UsaFacturaProforma", [](const Configuracion &c) { return QVariant(c.UsaFacturaProforma); }},
        {"UNegocio", [](const Configuracion &c) { return QVariant(c.UNegocio); }},
        {"PERIODO", [](const Configuracion &c) { return QVariant(int(c.PERIODO)); }},
        {"RazonSocialPorUneg", [](const Configuracion &c) { return QVariant(c.RazonSocialPorUneg); }},
        {"VALIDACODIGOBARRA", [](const Configuracion &c) { return QVariant(c.VALIDACODIGOBARRA); }},
        {"UsaColores", [](const Configuracion &c) { return QVariant(c.UsaColores); }},
        {"CFondo", [](const Configuracion &c) { return QVariant(c.CFondo); }},
        {"CLetra", [](const Configuracion &c) { return QVariant(c.CLetra); }},
        {"ModuloOrdenDeTrabajo", [](const Configuracion &c) { return QVariant(c.ModuloOrdenDeTrabajo); }},
        {"V_ModificaCPrecio", [](const Configuracion &c) { return QVariant(c.V_ModificaCPrecio); }},
        {"MAD_P2", [](const Configuracion &c) { return QVariant(c.MAD_P2); }},
        {"MaxDto", [](const Configuracion &c) { return QVariant(c.MaxDto.toDouble()); }},
        {"PideClave_LimiteCredito",
         [](const Configuracion &c) { return QVariant(c.PideClave_LimiteCredito); }},
        {"UTILIZARFECHADIA", [](const Configuracion &c) { return QVariant(c.UTILIZARFECHADIA); }},
        {"CONDIVAEMPRESA", [](const Configuracion &c) { return QVariant(int(c.CONDIVAEMPRESA)); }},
        {"Top_Default", [](const Configuracion &c) { return QVariant(c.Top_Default); }},
    };
    return all;
}

} // namespace

class TestConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void cfgReadsOneKey_data();
    void cfgReadsOneKey();
    void cfgWithClosedConnectionSendsNothing();
    void cfgKVReadsTheStatisticsDatabase();
    void cfgFailureAsksTheOperator();
    void cargarConfiguracion_data();
    void cargarConfiguracion();
    void cargarConfiguracionFixedFields();
    void grabaCfgKVInsertsThenUpdates();
};

void TestConfigStore::cfgReadsOneKey_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedAux");

    const QString aux = QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('MONEDA', ' PESOS ', 'ARS')");
    // Cfg returns Valor as stored, blanks included, and sets the aux value.
    QTest::newRow("value and aux, untrimmed") << QStringList{aux} << "Moneda"
                                              << " PESOS "
                                              << "ARS";
    QTest::newRow("key trimmed, any case") << QStringList{aux} << "  moneda "
                                           << " PESOS "
                                           << "ARS";
    // A missing key gives a single blank and empties the aux value.
    QTest::newRow("missing key gives one blank") << QStringList{} << "Moneda"
                                                 << " "
                                                 << "";
    QTest::newRow("null value gives empty") << QStringList{kvNull("MONEDA")} << "Moneda"
                                            << ""
                                            << "";
    // THEME falls back to "1" when missing, null or blank; a set value is returned as is.
    QTest::newRow("THEME missing") << QStringList{} << "Theme"
                                   << "1"
                                   << "";
    QTest::newRow("THEME null") << QStringList{kvNull("THEME")} << "THEME"
                                << "1"
                                << "";
    QTest::newRow("THEME blank") << QStringList{kv("THEME", "   ")} << "theme"
                                 << "1"
                                 << "";
    QTest::newRow("THEME set") << QStringList{kv("THEME", "3")} << "THEME"
                               << "3"
                               << "";
    // "O'Higgins" matches the stored "O'HIGGINS", so the quote in the key reaches the query
    // intact.
    QTest::newRow("quote in the key is escaped") << QStringList{kv("O''HIGGINS", "x")} << "O'Higgins"
                                                 << "x"
                                                 << "";
    QTest::newRow("bracketed date key upper-cased")
        << QStringList{kv("[FECHA DESDE]", "01/02/2024")} << "[Fecha Desde]"
        << "01/02/2024"
        << "";
}

void TestConfigStore::cfgReadsOneKey()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QString, expectedAux);
    ShellFixture f;
    QVERIFY(f.openBoth(rows));

    // Preset so the rows show the aux value is always overwritten on a successful read.
    QString valorAux = QStringLiteral("previous");
    QCOMPARE(Cfg(*f.session, key, valorAux), expected);
    QCOMPARE(valorAux, expectedAux);
    // The call also names the configuration table on the session.
    QCOMPARE(f.session->gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
    QVERIFY(f.op.shown().isEmpty());
}

// With no connection open Cfg returns a null string and leaves both the aux value and the table
// name untouched.
void TestConfigStore::cfgWithClosedConnectionSendsNothing()
{
    ShellFixture f;
    QString valorAux = QStringLiteral("previous");
    QCOMPARE(Cfg(*f.session, QStringLiteral("THEME"), valorAux), QString());
    QCOMPARE(valorAux, QStringLiteral("previous"));
    QVERIFY(f.session->gTablaConfiguracion.isEmpty()); // returned before building a statement
    QVERIFY(f.op.shown().isEmpty());
}

// The same key is found through CfgKV in the statistics database, while Cfg on the main one gives
// the missing-key blank.
void TestConfigStore::cfgKVReadsTheStatisticsDatabase()
{
    ShellFixture f;
    QVERIFY(f.openBoth({}, {kv("TIMEOUT", "45")}));
    QCOMPARE(CfgKV(*f.session, QStringLiteral("TimeOut")), QStringLiteral("45"));
    QCOMPARE(Cfg(*f.session, QStringLiteral("TimeOut")), QStringLiteral(" "));
}

void TestConfigStore::cfgFailureAsksTheOperator()
{
    ShellFixture f;
    QVERIFY(f.openBoth());
    // A missing table makes the read fail and reach the operator.
    f.session->gTablaConfiguracion = QStringLiteral("NO_SUCH_TABLE");
    // The temporary folder points at the fixture directory for whatever the error path writes
    // there.
    qputenv("TEMP", f.dir.path().toUtf8());
    qputenv("TMP", f.dir.path().toUtf8());
    // The database object's own dialog first (its answer leaves the open), then ours: "Ignorar".
    f.op.queueAnswers({MsgBox::Abort, MsgBox::Ignore});

    // With "Ignorar" THEME still falls back to "1".
    QCOMPARE(Cfg(*f.session, QStringLiteral("THEME")), QStringLiteral("1"));
    QCOMPARE(f.op.shown().size(), 2);
    QVERIFY(f.op.last().title.endsWith(QStringLiteral(" - Cfg Aviso al operador!!! - 2 ")));
    QCOMPARE(f.op.last().buttons, 18);

    // Any other answer gives up: "" even for THEME.
    f.op.clear();
    // Retry counts as giving up: an empty result even for THEME.
    f.op.queueAnswers({MsgBox::Abort, MsgBox::Retry});
    QCOMPARE(Cfg(*f.session, QStringLiteral("THEME")), QString());
    QCOMPARE(f.op.shown().size(), 2);
}

void TestConfigStore::cargarConfiguracion_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    const QStringList none;
    QTest::newRow("SI missing") << none << "MostrarStockenConsultas" << QVariant(false);
    QTest::newRow("SI any case") << QStringList{kv("MostrarStockenConsultas", "si")}
                                 << "MostrarStockenConsultas" << QVariant(true);
    // Only some SI fields trim first: " SI" leaves UTILIZARFECHADIA off, while " si " turns
    // RazonSocialPorUneg on.
    QTest::newRow("SI not trimmed") << QStringList{kv("UTILIZARFECHADIA", " SI")} << "UTILIZARFECHADIA"
                                    << QVariant(false);
    QTest::newRow("SI-trim trimmed") << QStringList{kv("RazonSocialPorUneg", " si ")} << "RazonSocialPorUneg"
                                     << QVariant(true);
    QTest::newRow("text trimmed") << QStringList{kv("TituloClientes", "  Clientes ")} << "TituloClientes"
                                  << QVariant("Clientes");
    QTest::newRow("text missing") << none << "MAD_P2" << QVariant("");
    // Raw fields keep blanks, and a missing one holds the single blank Cfg returns.
    QTest::newRow("raw kept") << QStringList{kv("CantidadDecimales", " 2 ")} << "CantidadDecimales"
                              << QVariant(" 2 ");
    QTest::newRow("raw missing is a blank") << none << "CantidadDecimales" << QVariant(" ");
    // The leading number is taken, text that is not a number gives 0, and 99999 leaves the field
    // at its previous value, 0.
    QTest::newRow("integer leading number")
        << QStringList{kv("PERIODO", "12abc")} << "PERIODO" << QVariant(12);
    QTest::newRow("integer not numeric") << QStringList{kv("PERIODO", "x")} << "PERIODO" << QVariant(0);
    QTest::newRow("integer overflow keeps previous")
        << QStringList{kv("PERIODO", "99999")} << "PERIODO" << QVariant(0);
    QTest::newRow("VALIDACODIGOBARRA missing") << none << "VALIDACODIGOBARRA" << QVariant(false);
    QTest::newRow("VALIDACODIGOBARRA trimmed")
        << QStringList{kv("VALIDACODIGOBARRA", " Si ")} << "VALIDACODIGOBARRA" << QVariant(true);
    // A missing or zero CFondo falls back to 0xFFFF00; CLetra has no fallback and stays 0.
    QTest::newRow("CFondo missing") << none << "CFondo" << QVariant(qint32(0xFFFF00));
    QTest::newRow("CFondo zero") << QStringList{kv("CFondo", "0")} << "CFondo" << QVariant(qint32(0xFFFF00));
    QTest::newRow("CFondo set") << QStringList{kv("CFondo", "255")} << "CFondo" << QVariant(qint32(255));
    QTest::newRow("CLetra stays zero") << none << "CLetra" << QVariant(qint32(0));
    QTest::newRow("CLetra set") << QStringList{kv("CLetra", "65280")} << "CLetra" << QVariant(qint32(65280));
    // ModuloOrdenDeTrabajo is on unless the trimmed value is "no" in any case.
    QTest::newRow("ModuloOrdenDeTrabajo missing") << none << "ModuloOrdenDeTrabajo" << QVariant(true);
    QTest::newRow("ModuloOrdenDeTrabajo no")
        << QStringList{kv("ModuloOrdenDeTrabajo", " no ")} << "ModuloOrdenDeTrabajo" << QVariant(false);
    QTest::newRow("ModuloOrdenDeTrabajo other")
        << QStringList{kv("ModuloOrdenDeTrabajo", "x")} << "ModuloOrdenDeTrabajo" << QVariant(true);
    // These fields are off when missing, blank or "no", and on for any other text.
    QTest::newRow("NO-default missing") << none << "V_ModificaCPrecio" << QVariant(false);
    QTest::newRow("NO-default no") << QStringList{kv("V_ModificaCPrecio", "No")} << "V_ModificaCPrecio"
                                   << QVariant(false);
    QTest::newRow("NO-default other")
        << QStringList{kv("V_ModificaCPrecio", "x")} << "V_ModificaCPrecio" << QVariant(true);
    QTest::newRow("NO-default blank")
        << QStringList{kv("PideClave_LimiteCredito", "  ")} << "PideClave_LimiteCredito" << QVariant(false);
    // The comma is read as the decimal separator: " 12,5 " gives 12.5.
    QTest::newRow("money trimmed") << QStringList{kv("MaxDto", " 12,5 ")} << "MaxDto" << QVariant(12.5);
    QTest::newRow("money missing") << none << "MaxDto" << QVariant(0.0);
    // CONDIVAEMPRESA is tried first, then CONDIVA, then 1.
    QTest::newRow("CONDIVA both missing") << none << "CONDIVAEMPRESA" << QVariant(1);
    QTest::newRow("CONDIVA fallback") << QStringList{kv("CONDIVA", "3")} << "CONDIVAEMPRESA" << QVariant(3);
    QTest::newRow("CONDIVAEMPRESA first")
        << QStringList{kv("CONDIVAEMPRESA", "2"), kv("CONDIVA", "3")} << "CONDIVAEMPRESA" << QVariant(2);
    QTest::newRow("Top_Default missing") << none << "Top_Default" << QVariant("1000");
    QTest::newRow("Top_Default raw") << QStringList{kv("Top_Default", " 50 ")} << "Top_Default"
                                     << QVariant(" 50 ");
    // UNegocio comes from the logged-in user's row; a null column or no row gives "   1".
    QTest::newRow("UNegocio of the user") << QStringList{user("ana", "5", 0)} << "UNegocio" << QVariant("5");
    QTest::newRow("UNegocio null") << QStringList{user("ana", QString(), 0)} << "UNegocio"
                                   << QVariant("   1");
    QTest::newRow("UNegocio user missing")
        << QStringList{user("otro", "5", 0)} << "UNegocio" << QVariant("   1");
    // UsaFacturaProforma needs both the SI row and the user's verproforma set to 1.
    QTest::newRow("proforma needs the user's flag")
        << QStringList{kv("UsaFacturaProforma", "SI"), user("ana", "5", 0)} << "UsaFacturaProforma"
        << QVariant(false);
    QTest::newRow("proforma with the user's flag")
        << QStringList{kv("UsaFacturaProforma", "SI"), user("ana", "5", 1)} << "UsaFacturaProforma"
        << QVariant(true);
    QTest::newRow("proforma off stays off")
        << QStringList{kv("UsaFacturaProforma", "NO"), user("ana", "5", 1)} << "UsaFacturaProforma"
        << QVariant(false);
    QTest::newRow("user name with a quote")
        << QStringList{user("o''brien", "7", 0)} << "UNegocio" << QVariant("7");
}

void TestConfigStore::cargarConfiguracion()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    ShellFixture f;
    QVERIFY(f.openBoth(rows));
    // Chosen by the data tag so the quoted-name row logs in as "o'brien", stored doubled in the
    // SQL; every other row uses "ana".
    f.session->gUsuarioLogeado = QTest::currentDataTag() == QByteArray("user name with a quote")
                                     ? QStringLiteral("o'brien")
                                     : QStringLiteral("ana");

    CargarConfiguracion(*f.session, f.session->programFolder());
    // Fails clearly when a row names a field the table does not know.
    QVERIFY(fields().contains(field));
    QCOMPARE(fields().value(field)(f.session->gConfiguracion), expected);
    QVERIFY(f.op.shown().isEmpty());
}

void TestConfigStore::cargarConfiguracionFixedFields()
{
    ShellFixture f;
    QVERIFY(f.openBoth({kv("SS_CONFIDENCIALIDAD", "SI")}));
    f.session->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    // The folder is given explicitly to check that RutaDocTareas is built from it.
    CargarConfiguracion(*f.session, QStringLiteral("/carpeta/"));
    const Configuracion &c = f.session->gConfiguracion;
    QCOMPARE(c.RutaDocTareas, QStringLiteral("/carpeta/KVDOCTareas.kvn"));
    QVERIFY(c.UsaColores);
    QVERIFY(c.SS_CONFIDENCIALIDAD);
    // The confidentiality setting is passed on to the main connection as well.
    QVERIFY(f.session->gDB().confidencialidad());
    // Loading leaves the table name in lower case even though it was set in upper case before.
    QCOMPARE(f.session->gTablaConfiguracion, QStringLiteral("ta_configuracion"));
}

void TestConfigStore::grabaCfgKVInsertsThenUpdates()
{
    ShellFixture f;
    QVERIFY(f.openBoth());
    Session &s = *f.session;
    // GrabaCfgKV writes to the table named on the session, so this read comes first.
    QCOMPARE(CfgKV(s, QStringLiteral("TimeOut")), QStringLiteral(" ")); // also names the table

    // The key is stored trimmed and upper-cased, the number 0 as "0" and the empty aux as NULL.
    GrabaCfgKV(s, QStringLiteral(" timeout "), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    QCOMPARE(f.scalar("estadisticas", "SELECT COUNT(*) FROM TA_CONFIGURACION"), QVariant(qint64(1)));
    QCOMPARE(f.scalar("estadisticas", "SELECT Clave FROM TA_CONFIGURACION"), QVariant("TIMEOUT"));
    QCOMPARE(f.scalar("estadisticas", "SELECT Valor FROM TA_CONFIGURACION"), QVariant("0"));
    QCOMPARE(f.scalar("estadisticas", "SELECT Grupo FROM TA_CONFIGURACION"), QVariant("BaseDeDatos"));
    QCOMPARE(f.scalar("estadisticas", "SELECT ValorAux FROM TA_CONFIGURACION"), QVariant());

    // The same key again (untrimmed in the statement, so written as stored): one row, new value.
    GrabaCfgKV(s, QStringLiteral("TIMEOUT"), QStringLiteral("  120 "), QStringLiteral(" aux "), true,
               QStringLiteral("Otro"), false);
    // Writing a key that exists updates its row instead of adding one; the fifth argument set to
    // true shows as PoliticaNegocio 1 and the aux value is stored trimmed.
    QCOMPARE(f.scalar("estadisticas", "SELECT COUNT(*) FROM TA_CONFIGURACION"), QVariant(qint64(1)));
    QCOMPARE(f.scalar("estadisticas", "SELECT Valor FROM TA_CONFIGURACION"), QVariant("  120 "));
    QCOMPARE(f.scalar("estadisticas", "SELECT ValorAux FROM TA_CONFIGURACION"), QVariant("aux"));
    QCOMPARE(f.scalar("estadisticas", "SELECT PoliticaNegocio FROM TA_CONFIGURACION"), QVariant(qint64(1)));
    QCOMPARE(CfgKV(s, QStringLiteral("TimeOut")), QStringLiteral("  120 "));

    // An empty ValorAux leaves the column as it was; the main database is untouched.
    GrabaCfgKV(s, QStringLiteral("TIMEOUT"), 90, QString(), false, QStringLiteral("Otro"), true);
    QCOMPARE(f.scalar("estadisticas", "SELECT ValorAux FROM TA_CONFIGURACION"), QVariant("aux"));
    QCOMPARE(f.scalar("estadisticas", "SELECT Valor FROM TA_CONFIGURACION"), QVariant("90"));
    // Only the statistics database gets rows; the main one stays empty.
    QCOMPARE(f.scalar("fixture", "SELECT COUNT(*) FROM TA_CONFIGURACION"), QVariant(qint64(0)));
    QVERIFY(f.op.shown().isEmpty());
}

QTEST_MAIN(TestConfigStore)
#include "tst_configstore.moc"
