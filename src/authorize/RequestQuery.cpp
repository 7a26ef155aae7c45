/*
 * Builds the SQL text for the request table from a filter. `clause` produces the WHERE part shared
 * by the list and the pending count. Dates typed by the user are parsed leniently and written as
 * style-112 literals. The user name is matched as a literal substring through an escaped LIKE
 * pattern. Statements for the detail, the answer and the motive text complete the set.
 */
#include "RequestQuery.h"

#include "TkFunctions.h"

#include <QRegularExpression>

namespace RequestQuery {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + TkFunctions::EscapeQuotes(text) + QLatin1Char('\'');
}

// A LIKE pattern that matches `text` literally anywhere; '!' is the escape character.
QString containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // Each LIKE wildcard, '[' and the escape character itself get a '!' in front. Example:
        // "a_b" becomes '%a!_b%' ESCAPE '!'.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return quoted(QLatin1Char('%') + escaped + QLatin1Char('%')) + QLatin1String(" ESCAPE '!'");
}

// CONVERT with style 112 reads yyyymmdd the same way on every engine and every language setting.
QString dateLiteral(const QDate &d)
{
    return QLatin1String("CONVERT(DATETIME, '") + d.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1String("', 112)");
}

} // namespace

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // There are two accepted forms: year-month-day with dashes, or day first with '/', '.' or '-'.
    // Anything else, or a date that does not exist, gives an invalid QDate.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto m = dmy.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // A two-digit year below 30 is taken as 20xx, others as 19xx. Example: "5/3/24" gives 5 March
    // 2024, and "5/3/95" gives 5 March 1995.
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QString clause(const RequestFilter &filter)
{
    // Pending requests are those with AUTORIZADO = 0; the other list shows every answered request.
    QString c = filter.soloPendientes ? QStringLiteral(" WHERE (AUTORIZADO = 0) ")
                                      : QStringLiteral(" WHERE (AUTORIZADO <> 0 )");
    const QString usuario = filter.usuario.trimmed();
    // An empty or whitespace-only user name, and any date that fails to parse, add no condition at
    // all.
    if (!usuario.isEmpty())
        c += QLatin1String(" AND (USUARIO LIKE ") + containsPattern(usuario) + QLatin1Char(')');
    const QDate desde = parseDate(filter.fechaDesde);
    if (desde.isValid())
        c += QLatin1String(" AND FECHASOLICITUD >= ") + dateLiteral(desde) + QLatin1Char(' ');
    const QDate hasta = parseDate(filter.fechaHasta);
    if (hasta.isValid())
        c += QLatin1String(" AND FECHASOLICITUD < ") + dateLiteral(hasta.addDays(1)) + QLatin1Char(' ');
    return c;
}

QString listStatement(const RequestFilter &filter)
{
    return QStringLiteral(
               "select ma_clavepin.*, ma_cuentas.descripcion as nombre from ma_clavepin left outer join "
               "ma_cuentas on ma_clavepin.cuenta = ma_cuentas.codigo ") +
           clause(filter);
}

QString summaryStatement(const RequestFilter &filter, qint32 sinceId)
{
    RequestFilter pending = filter;
    // The count is always over pending requests, whatever list the filter describes. Only IDs
    // above `sinceId` are counted.
    pending.soloPendientes = true;
    return QStringLiteral("SELECT COUNT(*) AS CANTIDAD, MAX(ID) AS ULTIMO FROM MA_CLAVEPIN with(nolock) ") +
           clause(pending) + QStringLiteral(" AND ID > ") + QString::number(sinceId);
}

QString detailStatement(qint32 id)
{
    return QStringLiteral("SELECT  * FROM MA_CLAVEPIN WHERE ID = ") + QString::number(id);
}

QString answerStatement(qint32 id, int autorizado, const QString &respuesta)
{
    const QString r = TkFunctions::EscapeQuotes(respuesta);
    // The AUTORIZADO = 0 guard makes the update touch no row when the request was already
    // answered, for example from another station.
    return QStringLiteral("UPDATE MA_CLAVEPIN SET AUTORIZADO = %1, MENSAJE_2 = '").arg(autorizado) + r +
           QStringLiteral("' WHERE ID = ") + QString::number(id) + QStringLiteral(" AND AUTORIZADO = 0");
}

QString motiveText(const QString &motivo)
{
    // The comparison ignores case. Codes other than the four listed give an empty text.
    const QString m = motivo.toUpper();
    if (m == QLatin1String("00"))
        return QStringLiteral(" BAJO STOCK MINIMO");
    if (m == QLatin1String("01"))
        return QStringLiteral(" MKUP REAL INFERIOR AL BASE");
    if (m == QLatin1String("02"))
        return QStringLiteral(" CREDITO EXCEDIDO");
    if (m == QLatin1String("10"))
        return QStringLiteral(" DEUDA VENCIDA");
    return {};
}

} // namespace RequestQuery
