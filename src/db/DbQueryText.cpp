/*
 * Builds SQL text for key lookups, maximum and minimum queries, the article-code filter and adding
 * a column; nothing here runs a statement. The lookup builders choose how the key value is written
 * from the code DbText::typeCode gives for tipodato: escaped between quotes, bare, or through
 * DbText::numericText. The "with(nolock)" hint is added by the lookups and buscaMinimo, but not by
 * buscaMaximo, buscaUltimoCodigo or addField.
 */
#include "DbQueryText.h"

#include "DbText.h"
#include "TkFunctions.h"

namespace {

const QString SelectTop1 = QStringLiteral("SELECT TOP 1 * FROM ");
const QString NoLockWhere = QStringLiteral(" with(nolock)  WHERE ");

// Codes "3", "4" and "5" share the DbText::numericText formatting.
bool isNumericCode(const QString &code)
{
    return code == QLatin1String("3") || code == QLatin1String("5") || code == QLatin1String("4");
}

QString quoted(const QString &value)
{
    return TkFunctions::EscapeQuotes(value);
}

} // namespace

namespace DbQueryText {

// A non-empty condicion replaces the key comparison, so valor and campo are then ignored. WHERE is
// inserted only when the condition lacks " WHERE ". For tabla "T" and condicion "ID=1" the result
// is "SELECT TOP 1 * FROM T with(nolock)  WHERE ID=1". A condition of only blanks still takes this
// branch.
QString existeEnTabla(const QString &tabla, const QString &valor, const QString &campo,
                      const QVariant &tipodato, const QString &condicion)
{
    if (!condicion.isEmpty())
        return SelectTop1 + tabla + QStringLiteral(" with(nolock) ") +
               (DbText::has(condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                  : QStringLiteral(" WHERE ")) +
               condicion;
    const QString code = DbText::typeCode(tipodato);
    // Code 8 trims both sides: the field is wrapped in LTRIM(RTRIM()), and the value is trimmed
    // and then escaped.
    if (code == QLatin1String("8"))
        return QStringLiteral("SELECT TOP 1  * FROM ") + tabla +
               QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + campo + QStringLiteral(")) ='") +
               quoted(valor.trimmed()) + QLatin1Char('\'');
    // Code 7 inserts the trimmed value bare, followed by a space.
    if (code == QLatin1String("7"))
        return SelectTop1 + tabla + NoLockWhere + campo + QStringLiteral(" = ") + valor.trimmed() +
               QLatin1Char(' ');
    if (isNumericCode(code))
        return SelectTop1 + tabla + NoLockWhere + campo + QStringLiteral(" = ") + DbText::numericText(valor);
    // Any other code inserts valor exactly as given, untrimmed and unquoted.
    return SelectTop1 + tabla + NoLockWhere + campo + QStringLiteral(" = ") + valor;
}

// Same branches as existeEnTabla but without TOP 1, so every matching row comes back. For code 8
// the value is escaped but neither side is trimmed.
QString existeEnTablaST(const QString &tabla, const QString &valor, const QString &campo,
                        const QVariant &tipodato, const QString &condicion)
{
    const QString select = QStringLiteral("SELECT * FROM ") + tabla;
    if (!condicion.isEmpty())
        return select + QStringLiteral(" with(nolock)  ") +
               (DbText::has(condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                  : QStringLiteral(" WHERE ")) +
               condicion;
    const QString where = select + QStringLiteral(" with(nolock)   WHERE ") + campo;
    const QString code = DbText::typeCode(tipodato);
    if (code == QLatin1String("8"))
        return where + QStringLiteral(" ='") + quoted(valor) + QLatin1Char('\'');
    if (code == QLatin1String("7"))
        return where + QStringLiteral(" = ") + valor.trimmed() + QLatin1Char(' ');
    if (isNumericCode(code))
        return where + QStringLiteral(" = ") + DbText::numericText(valor);
    return where + QStringLiteral(" = ") + valor;
}

QString datosTabla(const QString &tabla, const QString &valor, const QString &campo, const QVariant &tipodato,
                   const QString &condicion, bool usaTrim)
{
    // A non-blank condition is joined with " AND "; "A=1" becomes " AND A=1". A blank one is
    // appended unchanged.
    const QString c = condicion.trimmed().isEmpty() ? condicion : QStringLiteral(" AND ") + condicion;
    const QString code = DbText::typeCode(tipodato);
    const QString head = SelectTop1 + tabla + NoLockWhere;
    // usaTrim picks the trimmed comparison on both sides, as in existeEnTabla.
    if (code == QLatin1String("8")) {
        if (usaTrim)
            return head + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) ='") +
                   quoted(valor.trimmed()) + QStringLiteral("' ") + c;
        return head + campo + QStringLiteral(" ='") + quoted(valor) + QStringLiteral("' ") + c;
    }
    // Code 7 values are written between # signs here, unlike in the two lookups above.
    if (code == QLatin1String("7"))
        return head + campo + QStringLiteral(" = #") + valor.trimmed() + QStringLiteral("# ") + c;
    if (isNumericCode(code))
        return head + campo + QStringLiteral(" = ") + DbText::numericText(valor) + c;
    return head + campo + QStringLiteral(" = ") + valor + c;
}

// Only the presence of condicion decides whether WHERE is added; its text is trimmed. The result
// column is named MAYOR.
QString buscaMaximo(const QString &tabla, const QString &campo, const std::optional<QString> &condicion)
{
    QString sql = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    if (condicion)
        sql += QStringLiteral(" WHERE ") + condicion->trimmed();
    return sql;
}

QString buscaMinimo(const QString &tabla, const QString &campo, const std::optional<QString> &condicion)
{
    QString sql = QStringLiteral("SELECT MIN(") + campo + QStringLiteral(") AS MENOR FROM ") + tabla +
                  QStringLiteral("  with(nolock) ");
    if (condicion)
        sql += QStringLiteral(" WHERE ") + condicion->trimmed();
    return sql;
}

// Same statement as buscaMaximo, but WHERE is added only for a non-blank condition, and that
// condition goes in untrimmed.
QString buscaUltimoCodigo(const QString &tabla, const QString &campo, const QString &condicion)
{
    QString sql = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    if (!condicion.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicion;
    return sql;
}

// The constraint name uses the trimmed names, the statement the names as given. Tabla "T", campo
// "C", tipo "int", not nullable and default "0" give "ALTER TABLE dbo.T ADD C int Not Null
// CONSTRAINT DF_T_C DEFAULT (0)".
QString addField(const QString &tabla, const QString &campo, const QString &tipo, bool permiteNulos,
                 const std::optional<QString> &valorDefault)
{
    const QString nulls = permiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    const QString def = valorDefault ? QStringLiteral(" CONSTRAINT DF_") + tabla.trimmed() +
                                           QLatin1Char('_') + campo.trimmed() + QStringLiteral(" DEFAULT (") +
                                           *valorDefault + QLatin1Char(')')
                                     : QString();
    return QStringLiteral("ALTER TABLE dbo.") + tabla + QStringLiteral(" ADD ") + campo + QLatin1Char(' ') +
           tipo + nulls + def;
}

// The clause excludes rows whose idarticulo starts with '0' once leading blanks are removed.
// Without a usable condition, the clause alone is returned with a leading space.
QString articulosSinCero(const std::optional<QString> &condicion)
{
    const QString clause = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");
    if (!condicion || condicion->trimmed().isEmpty())
        return QLatin1Char(' ') + clause;
    return *condicion + QStringLiteral(" and ") + clause;
}

} // namespace DbQueryText
