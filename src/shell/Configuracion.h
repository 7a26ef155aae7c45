#pragma once

#include "TkCurrency.h"

#include <QString>

// The settings the suite's library code consults, loaded once per process from TA_CONFIGURACION
// by CargarConfiguracion. Each field is named as its key; a field whose read failed keeps the value
// it had.
//
// Loaded for the suite's sake: of these fields this tool acts only on SS_CONFIDENCIALIDAD (the
// loader hands it to the database object). The others are kept loaded, as the suite loads them,
// for the suite's library code that consults them; nothing here reads them. Settings::all() marks
// them suiteOnly. A setting this tool uses is read where it is used, not added here.
struct Configuracion
{
    bool MostrarStockenConsultas = false;
    QString TituloClientes;
    QString TituloProveedores;
    QString RutaDocTareas; // program folder + "KVDOCTareas.kvn"
    bool EXIGECLAVECONSULTALIKEARTICULOS = false;
    bool UsaConsultaLike = false;
    QString CantidadDecimales;
    bool SS_CONFIDENCIALIDAD = false; // acted on: the database object's confidential synonyms
    bool UsaMultilesMonedas = false;
    bool UsaFacturaProforma = false;
    bool USACCOSTO = false;
    bool USA_STK_STOCK_UDKG = false;
    QString UNegocio; // business unit of the logged-in user
    QString UNIDADDEMEDIDA_M3;
    QString UNIDADDEMEDIDA_BL;
    QString UNIDADDEMEDIDA_KG;
    qint16 PERIODO = 0;
    bool RazonSocialPorUneg = false;
    bool VALIDACODIGOBARRA = false;
    bool UsaColores = false;
    qint32 CFondo = 0;
    qint32 CLetra = 0;
    bool ModuloOrdenDeTrabajo = false;
    bool V_ModificaCPrecio = false;
    bool C_ModificaCPrecio = false;
    bool MADERERA = false;
    QString MAD_TIRAS;
    QString MAD_P2;
    QString MAD_ML;
    QString MAD_M2;
    QString MAD_HOJAS;
    QString MAD_ML_P2;
    QString MAD_M2_P2;
    QString MAD_ML_M2;
    QString CuentaCtroDist;
    TkCurrency MaxDto;
    TkCurrency MaxDtoProforma;
    bool PideClave_StockNeg = false;
    bool PideClave_MarkUpBase = false;
    bool PideClave_LimiteCredito = false;
    bool SS_BloqueoActivo = false;
    bool UTILIZARFECHADIA = false;
    bool AsignacionAutomaticaDeLoteING = false;
    bool AsignacionAutomaticaDeLoteINGOP = false;
    qint16 CONDIVAEMPRESA = 0;
    QString Top_Default;
};

// How the loader turns a setting's text into a field.
namespace ConfigConversion {
// "SI" in any letter case, nothing else (a missing key reads " ", hence false).
bool si(const QString &text);
// The same on the trimmed text.
bool siTrim(const QString &text);
// False for an empty (trimmed) text or "NO" in any letter case; true otherwise.
bool noDefault(const QString &text);
// The leading numeric value rounded to 16 bits; throws Failure 6 (overflow) beyond that range.
qint16 integer(const QString &text);
// The leading numeric value with four decimals.
TkCurrency money(const QString &text);
// The leading numeric value rounded to 32 bits; throws Failure 6 (overflow) beyond that range.
qint32 colour(const QString &text);
} // namespace ConfigConversion
