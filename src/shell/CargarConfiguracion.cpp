/*
 * Loads the session's Configuracion from configuration keys and from the logged-in user's row,
 * running each read as its own step so a failing key does not stop the rest. After the reads come
 * fallbacks for the business unit, the background colour, the VAT condition and the default top.
 * Last, the database object is told whether confidentiality is on. The decimals rule for sales
 * programs depends on the executable's name being in salesPrograms.
 */
#include "ConfigStore.h"

#include "DB_Dll.h"
#include "Session.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <QStringList>
#include <cstdlib>

namespace {

using namespace ConfigConversion;

// The suite's sales programs, whose decimals come from "CantidadDecimalesVentas". Their names are
// not known here; this program is not one of them, so the rule never applies to it.
const QStringList &salesPrograms()
{
    static const QStringList names;
    return names;
}

// A column value read as a flag, as the platform converts one; Null cannot be converted.
bool flagOf(const QVariant &value)
{
    // Null cannot become a flag and throws error 94, which ends only the step that read it.
    if (value.isNull())
        throw Failure(94, QStringLiteral("Invalid use of Null"), QStringLiteral("CargarConfiguracion"));
    // Text is trimmed and read as true, false or a number. For example, " 0 " gives false, "2.5"
    // gives true, and "yes" throws error 13.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throw Failure(13, QStringLiteral("Type mismatch"), QStringLiteral("CargarConfiguracion"));
        return number != 0;
    }
    // Values that are not text use QVariant's own conversion to bool.
    return value.toBool();
}

} // namespace

void CargarConfiguracion(Session &session, const QString &Carpeta)
{
    Configuracion &c = session.gConfiguracion;
    // With one step per field, a read that fails leaves that field as it was and loading goes on
    // with the next.
    StepRunner steps(Policies::skipSilently());
    const auto cfg = [&](const char *key) { return Cfg(session, QString::fromLatin1(key)); };
    // Text settings are trimmed. Flags go through si or noDefault, so the same key can read
    // differently depending on which helper loads it.
    const auto text = [&](QString &field, const char *key) {
        steps.run([&] { field = cfg(key).trimmed(); });
    };
    const auto siField = [&](bool &field, const char *key) { steps.run([&] { field = si(cfg(key)); }); };
    const auto noDefaultField = [&](bool &field, const char *key) {
        steps.run([&] { field = noDefault(cfg(key)); });
    };

    // The random generator is seeded with the session's current time in seconds.
    steps.run([&] { std::srand(unsigned(session.now().toSecsSinceEpoch())); });
    session.gTablaConfiguracion = QStringLiteral("ta_configuracion");

    steps.run(
        [&] { c.MostrarStockenConsultas = si(TkFunctions::NullToEmpty(cfg("MostrarStockenConsultas"))); });
    text(c.TituloClientes, "TituloClientes");
    text(c.TituloProveedores, "TituloProveedores");
    // Carpeta is joined as is, so it must end with its separator: "C:/kv/" gives
    // "C:/kv/KVDOCTareas.kvn".
    c.RutaDocTareas = Carpeta + QStringLiteral("KVDOCTareas.kvn");
    siField(c.EXIGECLAVECONSULTALIKEARTICULOS, "EXIGECLAVECONSULTALIKEARTICULOS");
    siField(c.UsaConsultaLike, "UsaConsultaLike");
    // The decimals setting is kept as raw text, not trimmed.
    steps.run([&] { c.CantidadDecimales = cfg("CantidadDecimales"); });
    siField(c.SS_CONFIDENCIALIDAD, "SS_CONFIDENCIALIDAD");
    steps.run([&] {
        if (salesPrograms().contains(session.executableName(), Qt::CaseInsensitive)) {
            const QString ventas = cfg("CantidadDecimalesVentas");
            // The sales value replaces the general one only when it is worth more than a default
            // TkCurrency; blank or zero keeps "CantidadDecimales".
            if (TkFunctions::TextToCurrency(ventas) > TkCurrency())
                c.CantidadDecimales = ventas;
        }
    });
    siField(c.UsaMultilesMonedas, "UsaMultilesMonedas");
    siField(c.UsaFacturaProforma, "UsaFacturaProforma");
    siField(c.USACCOSTO, "USACCOSTO");
    siField(c.USA_STK_STOCK_UDKG, "USA_STK_STOCK_UDKG");

    // The logged-in user's row: business unit and, where the suite uses proforma invoices, whether
    // this user sees them.
    DB_Dll &db = session.gDB();
    Recordset rs;
    // The user name has its quotes escaped before it goes into the statement text.
    steps.run([&] {
        db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") +
                              TkFunctions::EscapeQuotes(session.gUsuarioLogeado) + QLatin1Char('\''),
                          rs, nullptr, 0, 1, -1, true);
    });
    steps.run([&] {
        // With no row for the user, UNegocio stays empty and takes the fallback below.
        if (rs.eof())
            return;
        c.UNegocio = TkFunctions::NullToEmpty(rs.value(QStringLiteral("UNegocio")));
        // verproforma can only turn proforma invoices off for this user; when the configuration
        // has them off, the column is not read.
        if (c.UsaFacturaProforma)
            c.UsaFacturaProforma = flagOf(rs.value(QStringLiteral("verproforma")));
    });
    // Closing is a step of its own, so it still runs when reading the row failed.
    steps.run([&] { db.CierraRecordset(rs); });
    if (c.UNegocio.isEmpty())
        c.UNegocio = QStringLiteral("   1");

    text(c.UNIDADDEMEDIDA_M3, "UNIDADDEMEDIDA_M3");
    text(c.UNIDADDEMEDIDA_BL, "UNIDADDEMEDIDA_BL");
    text(c.UNIDADDEMEDIDA_KG, "UNIDADDEMEDIDA_KG");
    steps.run([&] { c.PERIODO = integer(cfg("PERIODO")); });
    steps.run([&] { c.RazonSocialPorUneg = siTrim(cfg("RazonSocialPorUneg")); });
    // An empty or all-space value gives false without calling siTrim.
    steps.run([&] {
        const QString v = cfg("VALIDACODIGOBARRA");
        c.VALIDACODIGOBARRA = v.trimmed().isEmpty() ? false : siTrim(v);
    });
    c.UsaColores = true;
    steps.run([&] { c.CFondo = colour(cfg("CFondo")); });
    // A stored 0 and a failed read look the same, and both get 0xFFFF00.
    if (c.CFondo == 0)
        c.CFondo = 0xFFFF00;
    steps.run([&] { c.CLetra = colour(cfg("CLetra")); });
    steps.run([&] {
        // Any value other than "NO", in any case and with blanks trimmed, turns the module on, an
        // empty value included.
        c.ModuloOrdenDeTrabajo =
            cfg("ModuloOrdenDeTrabajo").trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    });
    noDefaultField(c.V_ModificaCPrecio, "V_ModificaCPrecio");
    noDefaultField(c.C_ModificaCPrecio, "C_ModificaCPrecio");
    noDefaultField(c.MADERERA, "MADERERA");
    text(c.MAD_TIRAS, "MAD_TIRAS");
    text(c.MAD_P2, "MAD_P2");
    text(c.MAD_ML, "MAD_ML");
    text(c.MAD_M2, "MAD_M2");
    text(c.MAD_HOJAS, "MAD_HOJAS");
    text(c.MAD_ML_P2, "MAD_ML_P2");
    text(c.MAD_M2_P2, "MAD_M2_P2");
    text(c.MAD_ML_M2, "MAD_ML_M2");
    text(c.CuentaCtroDist, "CuentaCtroDist");
    steps.run([&] { c.MaxDto = money(cfg("MaxDto").trimmed()); });
    steps.run([&] { c.MaxDtoProforma = money(cfg("MaxDtoProforma").trimmed()); });
    noDefaultField(c.PideClave_StockNeg, "PideClave_StockNeg");
    noDefaultField(c.PideClave_MarkUpBase, "PideClave_MarkUpBase");
    noDefaultField(c.PideClave_LimiteCredito, "PideClave_LimiteCredito");
    siField(c.SS_BloqueoActivo, "SS_BloqueoActivo");
    siField(c.UTILIZARFECHADIA, "UTILIZARFECHADIA");
    siField(c.AsignacionAutomaticaDeLoteING, "AsignacionAutomaticaDeLoteING");
    siField(c.AsignacionAutomaticaDeLoteINGOP, "AsignacionAutomaticaDeLoteINGOP");
    // Fallback chain: CONDIVAEMPRESA, then CONDIVA when that is 0, then 1.
    steps.run([&] { c.CONDIVAEMPRESA = integer(cfg("CONDIVAEMPRESA")); });
    if (c.CONDIVAEMPRESA == 0)
        steps.run([&] { c.CONDIVAEMPRESA = integer(cfg("CONDIVA")); });
    if (c.CONDIVAEMPRESA == 0)
        c.CONDIVAEMPRESA = 1;
    steps.run([&] { c.Top_Default = cfg("Top_Default"); });
    // A blank default top becomes "1000".
    if (c.Top_Default.trimmed().isEmpty())
        c.Top_Default = QStringLiteral("1000");

    // The database object rewrites statements for the confidential synonyms when this is on.
    db.setConfidencialidad(c.SS_CONFIDENCIALIDAD);
}
