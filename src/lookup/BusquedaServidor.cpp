/*
 * Builds the statement of a server-side search in three steps: it cuts the ORDER BY or GROUP BY
 * tail off the previous statement, adds a LIKE condition on the box's column, and puts the tail
 * back. literalLike() escapes the typed text so it fits inside the quoted pattern.
 */
#include "BusquedaServidor.h"

#include "TkFunctions.h"

QString BusquedaServidor::literalLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        // Brackets make %, _ and [ match themselves in a LIKE pattern, and doubled quotes keep the
        // string closed: 50%_off's becomes 50[%][_]off''s.
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('['))
            out += QLatin1Char('[') + ch + QLatin1Char(']');
        else if (ch == QLatin1Char('\''))
            out += QStringLiteral("''");
        else
            out += ch;
    }
    return out;
}

BusquedaServidor BusquedaServidor::armar(const QString &SQL, const QString &SQLActual, const QString &campo,
                                         const QString &texto, bool usaLike)
{
    BusquedaServidor b;
    b.SQLActual = SQLActual;
    b.boxText = texto;
    if (SQL.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
        const qsizetype at = SQL.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            b.ColaSQL = SQL.mid(at);
            b.SQLActual = SQL.left(at);
        }
    }
    // The GROUP BY check runs after the ORDER BY one and overrides it: for "... group by a order
    // by a" the tail becomes "group by a order by a".
    const qsizetype group = SQL.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (group >= 0) {
        if (!SQL.mid(group).trimmed().isEmpty())
            b.ColaSQL = SQL.mid(group);
        b.SQLActual = SQL.left(group);
    }
    QString prefix;
    if (b.SQLActual.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        prefix = QStringLiteral("stk_ma_articulos.");
    if (b.SQLActual.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        prefix = QStringLiteral("v_ma_articulos.");
    // Whether to add " and " or " where " is decided on the whole incoming statement, tail
    // included.
    const QString joiner = SQL.contains(QLatin1String("where"), Qt::CaseInsensitive)
                               ? QStringLiteral(" and ")
                               : QStringLiteral(" where ");
    QString pattern;
    if (usaLike) {
        // In LIKE mode the text may match anywhere: "red box" becomes %red%box, and the %' added
        // below lets it end with anything.
        pattern = QLatin1Char('%') + literalLike(texto).replace(QLatin1Char(' '), QLatin1Char('%'));
    } else {
        b.boxText = TkFunctions::ReplaceText(texto, QStringLiteral("*"), QStringLiteral("%"));
        // Only the stars are wildcards: a % or _ that was typed is searched as it stands.
        pattern = literalLike(texto).replace(QLatin1Char('*'), QLatin1Char('%'));
    }
    b.SQL = b.SQLActual + joiner + prefix + campo + QStringLiteral(" like '") + pattern +
            QStringLiteral("%' ") + b.ColaSQL;
    return b;
}
