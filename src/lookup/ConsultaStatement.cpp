/*
 * Turns a lookup request into one SELECT and fills in the search column along the way. build()
 * checks the routes in order: a request that contains SELECT is used as given; with definitions
 * off, fallback() runs; with definitions on but no file, the bare name goes on; otherwise
 * definitions() reads the file's record and falls back when the table has none. Both built routes
 * end with tail(), which adds the filter and orders by the search column.
 */
#include "ConsultaStatement.h"

#include "Failure.h"
#include "MascaraConsulta.h"
#include "TkFunctions.h"

#include <QFileInfo>

namespace {

bool has(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool same(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ConsultaStatement::NormalizarWhere(const QString &Where)
{
    if (Where.trimmed().size() > 1 && !Where.startsWith(QLatin1Char('(')))
        return QStringLiteral(" (") + Where + QStringLiteral(") ");
    return Where;
}

int ConsultaStatement::LimiteFilas(const QString &topConsArt)
{
    const qint32 n = TkFunctions::TextToLong(topConsArt);
    // A negative limit would make the statement invalid; it is treated like a missing one.
    return n > 0 ? n : 1000;
}

QString ConsultaStatement::tail(const QString &filter, const QString &orderBy)
{
    // Example: filter "X=1" and search column "NOMBRE" give " WHERE X=1 ORDER BY NOMBRE". A blank
    // filter is still appended but brings no WHERE.
    QString t = (filter.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ")) + filter;
    // Without a search column "ORDER BY" alone would make the statement unreadable.
    if (!orderBy.trimmed().isEmpty())
        t += QStringLiteral(" ORDER BY ") + orderBy;
    return t;
}

ConsultaStatement::Result ConsultaStatement::build(const Request &request, const FieldLister &fields)
{
    Result r;
    r.Where = NormalizarWhere(request.Where);
    r.CampoBusqueda = request.CampoBusqueda;
    const int top = LimiteFilas(request.topConsArt);

    if (has(request.SQL, "SELECT")) {
        r.route = Route::Caller;
        r.statement = TkFunctions::ReplaceInSql(request.SQL, QStringLiteral("V_MA_ARTICULOS"),
                                                QStringLiteral("VT_MA_ARTICULOS"));
        // The where is already normalised, so "X=1" is appended as " WHERE  (X=1) ". One that
        // already holds the word WHERE goes on unchanged.
        if (!r.Where.trimmed().isEmpty()) {
            if (!has(r.Where, "WHERE"))
                r.Where = QStringLiteral(" WHERE ") + r.Where;
            r.statement += r.Where;
        }
        return r;
    }
    if (!request.usarMascaras) {
        fallback(request, r, top, fields);
        return r;
    }
    if (!QFileInfo::exists(request.rutaMascaras)) {
        r.route = Route::PlainName;
        r.statement = request.SQL;
        return r;
    }
    definitions(request, r, top, fields);
    return r;
}

void ConsultaStatement::definitions(const Request &request, Result &r, int top, const FieldLister &fields)
{
    const auto record = LookupDefinitions::find(request.rutaMascaras, request.SQL);
    if (!record) {
        fallback(request, r, top, fields);
        return;
    }
    r.route = Route::Definitions;
    QString table = record->tablaLimpia();
    const QString columns = record->columnas();
    // Without a given search column, the record's first column is used, but only when the record
    // lists at least two columns. A single column ends in NeedsConfiguration with no statement.
    if (r.CampoBusqueda.isEmpty()) {
        if (!columns.contains(QLatin1Char(','))) {
            r.route = Route::NeedsConfiguration;
            return;
        }
        r.CampoBusqueda = columns.section(QLatin1Char(','), 0, 0);
    }
    QString filter = record->filtroLimpio();
    // The record's own filter wins over the caller's where. The fixed filters below apply only
    // when both are empty.
    if (filter.isEmpty() && !r.Where.trimmed().isEmpty())
        filter = r.Where;
    if (same(table, "VT_PROVEEDORES") || same(table, "VT_CLIENTES")) {
        if (filter.isEmpty())
            filter = QStringLiteral("Dada_De_Baja = 0");
    } else if (same(table, "V_MA_ARTICULOS")) {
        table = QStringLiteral("VT_MA_ARTICULOS");
        if (filter.isEmpty())
            filter = QStringLiteral("SUSPENDIDO = 0");
    }
    r.statement = QStringLiteral("SELECT TOP %1 %2 FROM %3  with(nolock) ").arg(top).arg(columns, table) +
                  tail(filter, r.CampoBusqueda);
}

void ConsultaStatement::fallback(const Request &request, Result &r, int top, const FieldLister &fields)
{
    r.route = Route::Fallback;
    if (!request.SentenciaOpcional.isEmpty()) {
        r.statement = request.SentenciaOpcional;
        return;
    }
    const QString table = request.SQL;
    QString columns;
    if (same(table, "V_TA_DEPOSITO")) {
        columns = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        r.CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        QStringList names;
        try {
            if (fields)
                names = fields(table);
        } catch (const Failure &) {
            // The table's fields could not be read: the lookup goes on with every column.
        }
        const bool keepsSkipped = same(table, "v_mv_mutuales") || same(table, "V_MV_TROPA_STOCK");
        // Names are prepended, so the column list comes out reversed. The search column is the
        // first kept field, replaced by any later DESCRIPCION, NOMBRE or DETALLE, or by a skipped
        // name in the two listed views. Example: ID, CODIGO, DESCRIPCION, PRECIO give
        // "PRECIO,DESCRIPCION,CODIGO", searched by DESCRIPCION.
        for (const QString &name : names) {
            const bool skipped =
                same(name, "ID") || same(name, "FECHAHORA_MODIFICACION") || same(name, "FECHAHORA_GRABACION");
            if (skipped && !keepsSkipped)
                continue;
            if (skipped || columns.isEmpty() || same(name, "DESCRIPCION") || same(name, "NOMBRE") ||
                same(name, "DETALLE"))
                r.CampoBusqueda = name;
            columns = name + QLatin1Char(',') + columns;
        }
    }
    // When no field was read (no lister, a Failure or an empty list) the result is " * ".
    // Otherwise the trailing comma is chopped, the fixed deposit list's included.
    if (columns.isEmpty())
        columns = QStringLiteral(" * ");
    else
        columns.chop(1);
    const QString filter = QLatin1Char(' ') + r.Where;
    r.statement = QStringLiteral("SELECT TOP %1 %2 FROM %3").arg(top).arg(columns, table) +
                  tail(filter, r.CampoBusqueda);
}
