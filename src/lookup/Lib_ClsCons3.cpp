/*
 * Runs lookups for callers. ConsultaSearch builds the statement through ConsultaStatement and
 * shows it in a tree window from the installed factory or in a Lib_FrmCons3 list window. It then
 * copies the choice back into ValorDevuelto, Valores and Cantidades. The public fields are
 * per-call settings set before a call (Checks, CampoDevuelto, UsaCantidades) and results read
 * after it. ConsultarTabla resolves column names with Def_QConsulta and goes through
 * ConsultaSearch, while the option and file pickers fill a list window directly. Every list window
 * passes through showWindow.
 */
#include "Lib_ClsCons3.h"

#include "ConsultaStatement.h"
#include "Def_QConsulta.h"
#include "Lib_FrmCons3.h"
#include "LookupListModel.h"
#include "LookupStore.h"
#include "MascaraConsulta.h"
#include "Operator.h"
#include "TextFile.h"
#include "TkFunctions.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>

namespace {

QVariant stockLevel(const QString &value)
{
    // An empty setting is black; a missing one (" ") leaves the rows uncoloured.
    return value.isEmpty() ? QVariant(0) : QVariant(value);
}

} // namespace

Lib_ClsCons3::Lib_ClsCons3(const LookupServices &services) : m_services(services)
{
    StkNivel1 = stockLevel(m_services.Cfg(QStringLiteral("Stk_Nivel1")));
    StkNivel2 = stockLevel(m_services.Cfg(QStringLiteral("Stk_Nivel2")));
    StkNivel3 = stockLevel(m_services.Cfg(QStringLiteral("Stk_Nivel3")));
    StkNivel4 = stockLevel(m_services.Cfg(QStringLiteral("Stk_Nivel4")));
    MuestraStock = m_services.Cfg(QStringLiteral("MostrarStockenConsultas"));
    // Letter case and surrounding blanks do not matter: " si " turns LIKE mode on, and any other
    // text turns it off.
    m_usaLike = m_services.Cfg(QStringLiteral("UsaConsultaLike"))
                    .trimmed()
                    .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

QStringList Lib_ClsCons3::fieldsOf(const QString &table) const
{
    return m_services.store ? m_services.store->columnsOf(table) : QStringList();
}

int Lib_ClsCons3::showWindow(Lib_FrmCons3 &window)
{
    // The hook runs before Mostrar starts the modal loop; the returned value is exec()'s result.
    if (m_windowHook)
        m_windowHook(window);
    return window.Mostrar();
}

void Lib_ClsCons3::ConsultaSearch(const QString &SQL, std::optional<QStringList> *CmpsDevueltosArg,
                                  const QString &Clave, QString *CampoBusquedaArg, QString *WhereArg,
                                  const QString &SentenciaOpcional, bool TreeView,
                                  const QString &ValoresDefault)
{
    ConsultaStatement::Request request;
    request.SQL = SQL;
    request.Where = WhereArg ? *WhereArg : QString();
    request.CampoBusqueda = CampoBusquedaArg ? *CampoBusquedaArg : QString();
    request.SentenciaOpcional = SentenciaOpcional;
    request.usarMascaras = gUsarMascarasConsultas;
    request.rutaMascaras = gRutaMascaraConsultas;
    request.topConsArt = m_services.Cfg(QStringLiteral("TopConsArt"));
    const auto built = ConsultaStatement::build(request, [this](const QString &t) { return fieldsOf(t); });
    // The caller's Where and CampoBusqueda are written back before the route is checked, so they
    // change even when the lookup then stops for lack of configuration.
    if (WhereArg)
        *WhereArg = built.Where;
    if (CampoBusquedaArg)
        *CampoBusquedaArg = built.CampoBusqueda;
    const auto clearCallerColumns = [&] {
        if (CmpsDevueltosArg)
            CmpsDevueltosArg->reset();
    };
    // This return comes before the resets below, so Checks, CampoDevuelto, Valores and the
    // caller's CmpsDevueltos keep their values.
    if (built.route == ConsultaStatement::Route::NeedsConfiguration) {
        if (m_services.op)
            m_services.op->messageBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                      MsgBox::Information, QStringLiteral("Aviso al operador"));
        return;
    }

    if (TreeView) {
        // Without a tree factory nothing is shown and ValorDevuelto and Valores keep their values,
        // but the per-call settings are still reset.
        if (m_treeFactory) {
            std::unique_ptr<LookupTreeWindow> tree = m_treeFactory();
            tree->setup(built.statement, CampoDevuelto, Checks);
            Valores.reset();
            tree->Mostrar();
            ValorDevuelto = tree->ValorDevuelto();
            Valores = tree->Valores();
        }
        Checks = false;
        CampoDevuelto.clear();
        clearCallerColumns();
        return;
    }

    Lib_FrmCons3 window(m_services);
    window.StkNivel1 = StkNivel1;
    window.StkNivel2 = StkNivel2;
    window.StkNivel3 = StkNivel3;
    window.StkNivel4 = StkNivel4;
    window.MuestraStock = MuestraStock;
    window.CfgUsaConsultaLIKE = m_usaLike;
    // The window sorts its own rows only when the statement has no ORDER BY of its own, written in
    // any letter case.
    window.OrdenarPorLwv = !built.statement.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    window.FiltroInicial = Clave;
    window.CampoBusqueda = built.CampoBusqueda;
    window.SQL = built.statement;
    if (gConnString.isEmpty() && m_services.store)
        gConnString = m_services.store->connectionString();
    window.gConnString = gConnString;
    window.CampoDevuelto = CampoDevuelto;
    window.CheckBoxes = Checks;
    window.UsaCantidades = UsaCantidades;
    window.ValoresDefault = ValoresDefault;
    window.CmpsDevueltos = CmpsDevueltosArg ? *CmpsDevueltosArg : std::nullopt;
    Valores.reset();
    Cantidades.reset();
    // With check boxes the rows that ValoresDefault names come up checked, as the caller asked.
    showWindow(window);
    // Check-box mode and the returned column last for one lookup only; a caller who wants them
    // again sets Checks and CampoDevuelto before each call.
    Checks = false;
    Valores = window.Valores;
    Cantidades = window.Cantidades;
    ValorDevuelto = window.ValorDevuelto.toString();
    window.CampoDevuelto.clear();

    CampoDevuelto.clear();
    clearCallerColumns();
    // Unload comes after the results are copied: it saves the column widths and then clears the
    // window's rows.
    window.Unload();
}

QString Lib_ClsCons3::pickOptions(const QString &Titulo, const QStringList &rows, bool checks, bool stateChar)
{
    Lib_FrmCons3 window(m_services);
    window.prepararOpciones(Titulo, checks);
    qsizetype longest = Titulo.size();
    // Options are added only when there are two or more; with one or none the list stays empty.
    if (rows.size() > 1) {
        for (const QString &o : rows) {
            // With stateChar the first character is a flag and is not shown: "1Efectivo" adds
            // "Efectivo" checked, and "0Efectivo" adds it unchecked.
            window.agregarOpcion(stateChar ? o.mid(1) : o, stateChar && o.startsWith(QLatin1Char('1')));
            longest = qMax(longest, o.size());
        }
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The window allows 120 twips per character, so 30 characters ask for 3600 twips, which is 240
    // pixels at 96 dpi. The result is capped at the screen width, or at 1024 when no screen is
    // known.
    const int wanted = window.toPixels(double(longest) * 120.0);
    window.resize(wanted < screenWidth ? wanted : screenWidth, window.height());
    if (QComboBox *box = window.searchBox(0))
        box->setFixedWidth(window.listView()->width());
    showWindow(window);
    if (checks)
        Valores = window.Valores;
    const QString chosen = window.ValorDevuelto.toString();
    window.Unload();
    return chosen;
}

QString Lib_ClsCons3::CheckOpciones(const QString &Titulo, const QStringList &Opc)
{
    // The result comes back only in Valores; the chosen row's text is dropped, and the return is
    // always empty.
    pickOptions(Titulo, Opc, true, true);
    return {};
}

QString Lib_ClsCons3::MenuOpciones(const QString &Titulo, const QStringList &Opc)
{
    return pickOptions(Titulo, Opc, false, false);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo,
                                           const QString &Separador)
{
    Q_UNUSED(Separador);
    const QString path = TkFunctions::RemoveChars(QueArchivo, QStringLiteral("\""));
    if (!QFileInfo::exists(path)) {
        if (m_services.op)
            m_services.op->messageBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                                          QStringLiteral(" que desea consultar consulta "),
                                      MsgBox::OkOnly, QString());
        return {};
    }
    // A file that cannot be read gives no options. Unlike pickOptions, every line is added, even a
    // single one, and the window keeps its default size.
    const QStringList lines = TextFile::readLines(path).value_or(QStringList());
    Lib_FrmCons3 window(m_services);
    window.prepararOpciones(Titulo, false);
    for (const QString &line : lines)
        window.agregarOpcion(line, false);
    showWindow(window);
    const QString chosen = window.ValorDevuelto.toString();
    window.Unload();
    return chosen;
}

namespace {

// The columns a table lookup shows: the description, then the code, once when both are one column
// (the users' lookup shows NOMBRE, and returns it too).
QString lookupColumns(const QString &D, const QString &C)
{
    if (D.trimmed().compare(C.trimmed(), Qt::CaseInsensitive) == 0)
        return D;
    return D + QLatin1Char(',') + C;
}

} // namespace

QString Lib_ClsCons3::ConsultarTabla(QString &Tabla, QString &D, QString &C, QString &T, bool Ejecutar,
                                     QString &Condicion)
{
    // The result is ignored: when no rule knows the table, D, C and T keep what the caller passed.
    Def_QConsulta::ResolverColumnas(Tabla, D, C, T);
    const QString folder = TkFunctions::EnsureTrailingSeparator(m_services.programFolder);
    // The definitions file is looked for in the program folder, with its name in any letter case;
    // whether it exists alone picks the first route.
    const bool definitions = QFileInfo::exists(
        TextFile::findCaseInsensitive(folder, QString::fromLatin1(LookupDefinitions::FileName)));
    // A lookup that shows no window must not hand back the code of an earlier one.
    ValorDevuelto = QString();
    if (definitions) {
        if (Tabla.compare(QLatin1String("VT_CLIENTES"), Qt::CaseInsensitive) == 0 ||
            Tabla.compare(QLatin1String("VT_PROVEEDORES"), Qt::CaseInsensitive) == 0)
            C = QStringLiteral("CODIGO");
        const QString statement = QStringLiteral("select ") + lookupColumns(D, C) + QStringLiteral(" from ") +
                                  Tabla + QLatin1Char(' ') + Condicion;
        CampoDevuelto = C;
        QString campoBusqueda;
        // Here the table name goes in as SQL and the built select goes in as SentenciaOpcional.
        // Condicion is the Where that ConsultaSearch rewrites for the caller.
        ConsultaSearch(Tabla, nullptr, {}, &campoBusqueda, &Condicion, statement, false, {});
    } else if (Ejecutar) {
        // An empty description column becomes " * ", so with C = "CODIGO" the statement reads
        // "select  * ,CODIGO from ...".
        if (D.trimmed().isEmpty())
            D = QStringLiteral(" * ");
        CampoDevuelto = C;
        QString campoBusqueda;
        QString where;
        ConsultaSearch(QStringLiteral("select ") + lookupColumns(D, C) + QStringLiteral(" from ") + Tabla +
                           QLatin1Char(' ') + Condicion,
                       nullptr, {}, &campoBusqueda, &where, {}, false, {});
    } else {
        // With no definitions file and Ejecutar false, no window is shown; the caller only gets
        // the resolved names in Tabla, D, C and T.
        return {};
    }
    const QString chosen = ValorDevuelto.toString();
    // C is overwritten with the chosen code, so after a lookup it no longer holds the resolved
    // column name.
    C = chosen.isEmpty() ? QString() : chosen;
    return C;
}

QString Lib_ClsCons3::ConsultarTabla(const QString &Tabla)
{
    QString tabla = Tabla, d, c, t, condicion;
    return ConsultarTabla(tabla, d, c, t, true, condicion);
}
