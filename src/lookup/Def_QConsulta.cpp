/*
 * Maps a table or view name to the three column names a lookup needs: the description, the code it
 * returns and an extra column. ResolverColumnas does this through one ordered chain of
 * case-insensitive tests, and the first test that matches decides. Exact names come before the
 * broader rules that look only at a name's start ("TA_", "MA_", "[MA_CA", "MV_PRO"), so a listed
 * name such as "TA_Categoria" never falls to the generic "TA_" rule. Many code columns are built
 * by CodigoPorNombre from the part of the name after its prefix.
 */
#include "Def_QConsulta.h"

#include <QStringList>

namespace Def_QConsulta {

namespace {

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (same(name, n))
            return true;
    return false;
}

bool startsWith(const QString &name, const char *prefix)
{
    return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

QString CodigoPorNombre(const QString &resto)
{
    // Only one final S is dropped, and only when there is one: "Rubros" gives "IDRubro",
    // "Deposito" gives "IDDeposito", and an empty rest gives "ID".
    QString c = QStringLiteral("ID") + resto;
    if (c.endsWith(QLatin1Char('S')) || c.endsWith(QLatin1Char('s')))
        c.chop(1);
    return c;
}

bool ResolverColumnas(QString &Tabla, QString &D, QString &C, QString &T)
{
    // Matching uses this copy, taken before any rule renames Tabla, so a rename cannot change
    // which later test applies.
    const QString t = Tabla;
    // Writes all three outputs and returns true, so each rule is a single return. A rule that
    // passes {} for the third column empties it instead of leaving the caller's value.
    const auto set = [&](const QString &d, const QString &c, const QString &x) {
        D = d;
        C = c;
        T = x;
        return true;
    };
    const auto s = [](const char *text) { return QString::fromLatin1(text); };

    if (oneOf(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        Tabla = QStringLiteral("VT_TA_Cpte");
        return set(s("Descripcion"), s("Codigo"), {});
    }
    if (same(t, "V_TA_PERCEPCION"))
        return set(s("DESCRIPCION"), s("IDPERCEPCION"), {});
    if (same(t, "V_TA_RETENCIONES"))
        return set(s("DESCRIPCION"), s("IDRETENCION"), {});
    if (same(t, "V_TA_UNIDADNEGOCIO"))
        return set(s("DESCRIPCION"), s("CODIGO"), {});
    if (same(t, "V_ta_PoliticaPrecios"))
        return set(s("Descripcion"), s("codigo"), {});
    if (same(t, "V_TA_CATEGORIAARTICULO"))
        return set(s("DESCRIPCION"), s("idcategoria"), {});
    if (oneOf(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                  "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                  "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // mid(5) drops the "V_TA_" prefix, so "V_TA_Bancos" gives "IDBanco". The three names below
        // set their code outright, so "V_TA_Cajas" gets "IDCajas" instead of the derived "IDCaja".
        QString c = CodigoPorNombre(t.mid(5));
        if (same(t, "V_TA_CPRA_VTA"))
            c = s("IDCOND_CPRA_VTA");
        else if (same(t, "V_TA_TipoArticulo"))
            c = s("IDTIPO");
        else if (same(t, "V_TA_Cajas"))
            c = s("IDCajas");
        return set(same(t, "V_TA_Tecnicos") ? s("NOMBRE") : s("DESCRIPCION"), c, {});
    }
    if (oneOf(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                  "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                  "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                  "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // P_TA_Areas keeps its plural ("IDAreas"). The others lose a final S of either case, so
        // "P_TA_TITULOs" gives "IDTITULO" and "P_MA_Empresas" gives "IDEmpresa".
        const QString c = same(t, "P_TA_Areas") ? QStringLiteral("ID") + t.mid(5) : CodigoPorNombre(t.mid(5));
        return set(same(t, "P_MA_Empresas") ? s("NombreEmpresa") : s("Descripcion"), c, {});
    }
    if (same(t, "P_SINDICATOS"))
        return set(s("Descripcion"), s("IdSindicato"), {});
    if (same(t, "P_TA_Funciones"))
        return set(s("DESCRIPCION"), QStringLiteral("ID") + t.mid(5), {});
    // These come before the generic "TA_" rule, so they get an ID code and no extra column. mid(3)
    // drops "TA_", so "TA_Rubros" gives "IDRubro".
    if (oneOf(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"}))
        return set(s("DESCRIPCION"), same(t, "TA_TipoArticulo") ? s("IDTIPO") : CodigoPorNombre(t.mid(3)),
                   {});
    if (same(t, "P_MA_Clientes"))
        return set(s("RAZON_SOCIAL"), s("IDCLIENTE"), {});
    if (same(t, "TA_Cpte"))
        return set(s("DESCRIPCION"), s("CODIGO"), s("DESCRIPCION"));
    if (same(t, "V_TA_VENDEDORES"))
        return set(s("NOMBRE"), s("idvendedor"), s("NOMBRE"));
    if (same(t, "V_MA_ARTICULOS"))
        return set(s("DESCRIPCION"), CodigoPorNombre(t.mid(5)), s("DESCRIPCION"));
    if (same(t, "V_MV_COTIZAR"))
        return set(s("COT_OBSERVACIONES"), s("IDARTICULO"), s("COT_OBSERVACIONES"));
    if (same(t, "MA_ARTICULOS"))
        return set(s("DESCRIPCION"), CodigoPorNombre(t.mid(3)), s("DESCRIPCION"));
    if (same(t, "MA_MODELOS"))
        return set(s("NOMBRE"), s("NOMBRE"), s("NOMBRE"));
    if (same(t, "MA_CHOFERES"))
        return set(s("APELLIDO"), s("CODIGO"), s("NOMBRES"));
    if (same(t, "MA_DESTINATARIOS"))
        return set(s("NOMBRE"), s("CODIGO"), s("NOMBRE"));
    // The description here is several comma-separated columns; ConsultarTabla pastes it into the
    // select list and adds PATENTE after it.
    if (same(t, "MA_VEHICULOS"))
        return set(s("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"), s("PATENTE"), s("MODELO"));
    if (same(t, "MV_EJERCICIOS"))
        return set(s("DESCRIPCION"), s("PERIODO"), s("DESCRIPCION"));
    if (same(t, "TA_USUARIOS"))
        return set(s("NOMBRE"), s("NOMBRE"), {});
    // Any other "TA_" or "MA_" name gets a generic rule, so the exact names above must stay before
    // these to keep their own columns.
    if (startsWith(t, "TA_"))
        return set(s("DESCRIPCION"), s("CODIGO"), s("DESCRIPCION"));
    if (startsWith(t, "MA_")) {
        // Only the first six characters decide, so every name starting "MA_PRO" gets the
        // Razon_Social rule.
        if (oneOf(t.left(6), {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"}))
            return set(s("Razon_Social"), s("Codigo"), s("Razon_Social"));
        if (same(t.left(6), "MA_CLI"))
            return set(s("Razon_Social"), s("Codigo"), s("Codigo_sucursal"));
        return set(s("Descripcion"), s("Codigo"), s("Descripcion"));
    }
    if (same(t.left(6), "[MA_CA"))
        return set(s("nombre"), s("Codigo"), s("nombre"));
    if (same(t.left(6), "MV_PRO"))
        return set(s("ASUNTO"), s("ID"), s("ASUNTO"));
    return false;
}

} // namespace Def_QConsulta
