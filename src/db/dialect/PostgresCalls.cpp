#include "PostgresCalls.h"

#include "SqlRefusal.h"
#include "SqlServerDates.h"
#include "SqliteCalls.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using Result = PostgresTranslator::Result;

const QSet<QString> &givingText()
{
    static const QSet<QString> names = {u"LTRIM"_qs,     u"RTRIM"_qs,   u"TRIM"_qs,   u"UPPER"_qs,
                                        u"LOWER"_qs,     u"REPLACE"_qs, u"CHAR"_qs,   u"NCHAR"_qs,
                                        u"SUBSTRING"_qs, u"LEFT"_qs,    u"RIGHT"_qs,  u"REPLICATE"_qs,
                                        u"SPACE"_qs,     u"STUFF"_qs,   u"REVERSE"_qs};
    return names;
}

QString join(const QList<Result> &parts)
{
    QStringList texts;
    for (const Result &part : parts)
        texts.append(part.text.trimmed());
    return texts.join(u", "_qs);
}

// DATEADD/DATEDIFF part names, normalised.
QString datePart(const QString &word)
{
    static const QHash<QString, QString> parts = {
        {u"year"_qs, u"year"_qs},      {u"yy"_qs, u"year"_qs},       {u"yyyy"_qs, u"year"_qs},
        {u"month"_qs, u"month"_qs},    {u"mm"_qs, u"month"_qs},      {u"m"_qs, u"month"_qs},
        {u"day"_qs, u"day"_qs},        {u"dd"_qs, u"day"_qs},        {u"d"_qs, u"day"_qs},
        {u"hour"_qs, u"hour"_qs},      {u"hh"_qs, u"hour"_qs},       {u"minute"_qs, u"minute"_qs},
        {u"mi"_qs, u"minute"_qs},      {u"n"_qs, u"minute"_qs},      {u"second"_qs, u"second"_qs},
        {u"ss"_qs, u"second"_qs},      {u"s"_qs, u"second"_qs},      {u"week"_qs, u"week"_qs},
        {u"wk"_qs, u"week"_qs},        {u"ww"_qs, u"week"_qs},       {u"quarter"_qs, u"quarter"_qs},
        {u"qq"_qs, u"quarter"_qs},     {u"dayofyear"_qs, u"doy"_qs}, {u"dy"_qs, u"doy"_qs},
        {u"weekday"_qs, u"isodow"_qs}, {u"dw"_qs, u"isodow"_qs},     {u"millisecond"_qs, u"millisecond"_qs},
        {u"ms"_qs, u"millisecond"_qs}};
    return parts.value(word.toLower());
}

// Substring searches refuse a case-insensitive column (a nondeterministic collation, as the demo
// schema declares its texts); under the database's own collation they find the same characters.
QString searchable(const QString &expression)
{
    return u"CAST("_qs + expression + u" AS text) COLLATE \"default\""_qs;
}

// A value SQL Server takes as a date: a text literal is read by the session's DateStyle (DMY);
// digits past the microseconds are cut (SQL Server keeps seven, PostgreSQL would round to six and
// cross into the next second); a number written is a count of days since 1900-01-01.
QString asTimestamp(const QString &expression)
{
    static const QRegularExpression number(u"^[+-]?\\d+(\\.\\d+)?$"_qs);
    static const QRegularExpression longFraction(u"^('[^']*[.,]\\d{6})\\d+'$"_qs);
    if (number.match(expression).hasMatch())
        return u"(timestamp '1900-01-01' + ("_qs + expression + u") * interval '1 day')"_qs;
    const QRegularExpressionMatch m = longFraction.match(expression);
    return u"CAST("_qs + (m.hasMatch() ? m.captured(1) + u'\'' : expression) + u" AS timestamp)"_qs;
}

// CONVERT styles 0 and 100, "Jan  5 2024  1:39PM": day and hour padded with a blank.
QString monthStyle(const QString &timestamp)
{
    return u"(to_char("_qs + timestamp + u", 'Mon') || ' ' || lpad(to_char("_qs + timestamp +
           u", 'FMDD'), 2) || ' ' || "
           "to_char("_qs +
           timestamp + u", 'YYYY') || ' ' || lpad(to_char("_qs + timestamp +
           u", 'FMHH12'), 2) || ':' || "
           "to_char("_qs +
           timestamp + u", 'MIAM'))"_qs;
}

Result dateAdd(const QString &part, const QString &amount, const QString &value)
{
    if (part == u"quarter")
        return {u'(' + asTimestamp(value) + u" + ("_qs + amount + u") * interval '3 month')"_qs};
    if (part == u"week")
        return {u'(' + asTimestamp(value) + u" + ("_qs + amount + u") * interval '7 day')"_qs};
    const QString unit = part == u"doy" || part == u"isodow" ? u"day"_qs : part;
    return {u'(' + asTimestamp(value) + u" + ("_qs + amount + u") * interval '1 "_qs + unit + u"')"_qs};
}

// DATEDIFF counts the boundaries crossed, as SQL Server does.
Result dateDiff(const QString &part, const QString &from, const QString &to)
{
    const QString a = asTimestamp(from);
    const QString b = asTimestamp(to);
    if (part == u"day" || part == u"doy" || part == u"isodow")
        return {u"(CAST("_qs + b + u" AS date) - CAST("_qs + a + u" AS date))"_qs};
    auto field = [](const QString &f, const QString &v) {
        return u"CAST(extract("_qs + f + u" from "_qs + v + u") AS integer)"_qs;
    };
    if (part == u"year")
        return {u'(' + field(u"year"_qs, b) + u" - "_qs + field(u"year"_qs, a) + u')'};
    if (part == u"month")
        return {u"(("_qs + field(u"year"_qs, b) + u" * 12 + "_qs + field(u"month"_qs, b) + u") - ("_qs +
                field(u"year"_qs, a) + u" * 12 + "_qs + field(u"month"_qs, a) + u"))"_qs};
    if (part == u"week")
        return {u"((CAST(date_trunc('week', "_qs + b +
                u" + interval '1 day') AS date) - CAST(date_trunc('week', "_qs + a +
                u" + interval '1 day') AS date)) / 7)"_qs};
    if (part == u"millisecond")
        return {u"CAST(floor(extract(epoch from "_qs + b + u") * 1000) - floor(extract(epoch from "_qs + a +
                u") * 1000) AS bigint)"_qs};
    const QString unit = part == u"hour" ? u"hour"_qs : part == u"minute" ? u"minute"_qs : u"second"_qs;
    const int seconds = unit == u"hour" ? 3600 : unit == u"minute" ? 60 : 1;
    return {u"CAST((extract(epoch from date_trunc('"_qs + unit + u"', "_qs + b +
            u")) - extract(epoch from date_trunc('"_qs + unit + u"', "_qs + a + u"))) / "_qs +
            QString::number(seconds) + u" AS bigint)"_qs};
}

// A failure raised where PostgreSQL has no error of its own: the text cannot be read as an
// integer, and PostgreSQL's message quotes it. `value` keeps the expression from being folded to
// a constant (and raised) when its branch is never taken.
QString failure(const QString &message, const QString &value)
{
    return u"CAST('"_qs + message + u" ' || CAST("_qs + value + u" AS text) AS integer)"_qs;
}

// LEFT and RIGHT fail on a negative length (PostgreSQL would count from the other end).
QString checkedLength(const QString &length, const QString &function)
{
    return u"(CASE WHEN ("_qs + length + u") < 0 THEN "_qs +
           failure(u"Invalid length parameter passed to the "_qs + function + u" function:"_qs, length) +
           u" ELSE "_qs + length + u" END)"_qs;
}

// CAST to an integer type truncates a fraction, as SQL Server does (PostgreSQL rounds); a quoted
// text is cast as it stands, so that one with a fraction fails as on the server.
QString integerCast(const QString &expression, const QString &type, bool isText)
{
    if (isText)
        return u"CAST("_qs + expression + u" AS "_qs + type + u')';
    return u"CAST(trunc(CAST("_qs + expression + u" AS numeric)) AS "_qs + type + u')';
}

} // namespace

QString PostgresCalls::stylePattern(int style)
{
    switch (style) {
    case 0:
    case 100:
        return u"Mon DD YYYY HH12:MIAM"_qs;
    case 1:
        return u"MM/DD/YY"_qs;
    case 101:
        return u"MM/DD/YYYY"_qs;
    case 2:
        return u"YY.MM.DD"_qs;
    case 102:
        return u"YYYY.MM.DD"_qs;
    case 3:
        return u"DD/MM/YY"_qs;
    case 103:
        return u"DD/MM/YYYY"_qs;
    case 4:
        return u"DD.MM.YY"_qs;
    case 104:
        return u"DD.MM.YYYY"_qs;
    case 5:
        return u"DD-MM-YY"_qs;
    case 105:
        return u"DD-MM-YYYY"_qs;
    case 8:
    case 108:
        return u"HH24:MI:SS"_qs;
    case 10:
        return u"MM-DD-YY"_qs;
    case 110:
        return u"MM-DD-YYYY"_qs;
    case 11:
        return u"YY/MM/DD"_qs;
    case 111:
        return u"YYYY/MM/DD"_qs;
    case 12:
        return u"YYMMDD"_qs;
    case 112:
        return u"YYYYMMDD"_qs;
    case 20:
    case 120:
        return u"YYYY-MM-DD HH24:MI:SS"_qs;
    case 21:
    case 121:
        return u"YYYY-MM-DD HH24:MI:SS.MS"_qs;
    case 23:
        return u"YYYY-MM-DD"_qs;
    case 126:
        return u"YYYY-MM-DD\"T\"HH24:MI:SS.MS"_qs;
    default:
        return {};
    }
}

Result PostgresCalls::conversion(const QString &type, const QString &expression, const QString &style)
{
    static const QRegularExpression typePattern(
        u"^\\s*\\[?(\\w+)\\]?\\s*(?:\\(\\s*(\\w+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"_qs);
    const QRegularExpressionMatch m = typePattern.match(type);
    if (!m.hasMatch())
        return {u"CAST("_qs + expression + u" AS "_qs + type.trimmed() + u')'};
    const QString name = m.captured(1).toLower();
    const QString length = m.captured(2);
    const QString scale = m.captured(3);
    bool numberStyle = false;
    const int styleNumber = style.toInt(&numberStyle);
    const QString pattern = numberStyle ? stylePattern(styleNumber) : QString();

    static const QSet<QString> textTypes = {u"varchar"_qs, u"nvarchar"_qs, u"char"_qs,   u"nchar"_qs,
                                            u"text"_qs,    u"ntext"_qs,    u"sysname"_qs};
    if (textTypes.contains(name)) {
        // A style formats a date; PostgreSQL's to_char gives the same text. Without one, a plain cast.
        QString text = pattern.isEmpty() ? u"CAST("_qs + expression + u" AS text)"_qs
                       : styleNumber == 0 || styleNumber == 100
                           ? monthStyle(asTimestamp(expression))
                           : u"to_char("_qs + asTimestamp(expression) + u", '"_qs + pattern + u"')"_qs;
        if (SqliteCalls::hasLength(length))
            text = u"CAST("_qs + text + u" AS varchar("_qs + length + u"))"_qs;
        return {text, true};
    }
    static const QSet<QString> dateTypes = {u"datetime"_qs, u"smalldatetime"_qs, u"datetime2"_qs, u"date"_qs};
    if (dateTypes.contains(name)) {
        QString value =
            pattern.isEmpty() || styleNumber == 0 || styleNumber == 100
                ? asTimestamp(expression)
                : u"to_timestamp(CAST("_qs + expression + u" AS text), '"_qs + pattern + u"')::timestamp"_qs;
        if (name == u"date")
            value = u"CAST("_qs + value + u" AS date)"_qs;
        return {value};
    }
    if (name == u"time")
        return {u"CAST("_qs + asTimestamp(expression) + u" AS time)"_qs};
    if (SqliteCalls::isBinaryType(name)) {
        // bytea has no length: varbinary(8) keeps the first 8 bytes, as the server's conversion does.
        const QString value = u"CAST("_qs + expression + u" AS bytea)"_qs;
        return {SqliteCalls::hasLength(length) ? u"substring("_qs + value + u" from 1 for "_qs + length + u')'
                                               : value};
    }
    const bool textLiteral = expression.startsWith(u'\'') && expression.endsWith(u'\'');
    if (name == u"int" || name == u"integer" || name == u"smallint" || name == u"tinyint")
        return {integerCast(expression, u"integer"_qs, textLiteral)};
    if (name == u"bigint")
        return {integerCast(expression, u"bigint"_qs, textLiteral)};
    if (name == u"bit")
        return {u"CAST("_qs + expression + u" AS smallint)"_qs};
    if (name == u"float" || name == u"real")
        return {u"CAST("_qs + expression + u" AS double precision)"_qs};
    if (name == u"money" || name == u"smallmoney")
        return {u"CAST("_qs + expression + u" AS numeric(19,4))"_qs};
    if (name == u"decimal" || name == u"numeric")
        // Without a precision the server's decimal is decimal(18, 0); without a scale, scale 0.
        return {u"CAST("_qs + expression + u" AS numeric("_qs + (length.isEmpty() ? u"18"_qs : length) +
                u',' + (scale.isEmpty() ? u"0"_qs : scale) + u"))"_qs};
    return {u"CAST("_qs + expression + u" AS "_qs + type.trimmed() + u')'};
}

Result PostgresCalls::translate(const QString &name, const QString &between, const SqlNode &group)
{
    const QString upper = name.toUpper();
    const QString close = group.closed ? u")"_qs : QString();
    QList<QList<SqlNode>> argumentNodes = SqlNode::splitAtCommas(group.children);
    if (argumentNodes.size() == 1 && SqlNode::nextSignificant(argumentNodes.first(), -1) < 0)
        argumentNodes.clear(); // "()"
    QList<Result> arguments;
    for (const QList<SqlNode> &nodes : std::as_const(argumentNodes))
        arguments.append(PostgresTranslator::level(nodes));
    auto arg = [&](int k) { return arguments[k].text.trimmed(); };
    const qsizetype count = arguments.size();

    if (upper == u"CONVERT" && count >= 2 && count <= 3)
        return conversion(SqlNode::text(argumentNodes[0]), arg(1), count == 3 ? arg(2) : QString());
    if (upper == u"CAST" && argumentNodes.size() == 1) {
        const QList<SqlNode> &inside = argumentNodes.first();
        for (qsizetype i = inside.size() - 1; i >= 0; --i) {
            if (inside[i].isWord("AS"))
                return conversion(SqlNode::text(inside.mid(i + 1)),
                                  PostgresTranslator::level(inside.mid(0, i)).text.trimmed(), {});
        }
    }
    if ((upper == u"GETDATE" || upper == u"SYSDATETIME") && count == 0)
        return {u"LOCALTIMESTAMP"_qs};
    const QString number = SqliteCalls::precedenceNumber(upper, argumentNodes);
    if (!number.isEmpty()) {
        // A quoted text among numbers is read as a number when it is reached, as on the server.
        for (qsizetype i = 0; i < count; ++i) {
            if (SqliteCalls::isTextLiteral(argumentNodes[i]))
                arguments[i].text = u"CAST(CAST("_qs + arg(i) + u" AS text) AS "_qs +
                                    (number == u"int" ? u"integer"_qs : u"numeric"_qs) + u')';
        }
        return {u"COALESCE("_qs + join(arguments) + u')'};
    }
    if (upper == u"ISNULL" && count == 2)
        return {u"COALESCE("_qs + join(arguments) + u')', arguments[0].isText || arguments[1].isText};
    if (upper == u"ROUND" && (count == 2 || count == 3)) {
        // Half away from zero and negative lengths as numeric's round does; a third argument other
        // than 0 truncates.
        const QString value = u"CAST("_qs + arg(0) + u" AS numeric)"_qs;
        const QString rounded = u"round("_qs + value + u", "_qs + arg(1) + u')';
        const QString truncated = u"trunc("_qs + value + u", "_qs + arg(1) + u')';
        if (count == 2 || arg(2) == u"0")
            return {rounded};
        bool written = false;
        const double function = arg(2).toDouble(&written);
        if (written)
            return {function != 0 ? truncated : rounded};
        return {u"(CASE WHEN ("_qs + arg(2) + u") <> 0 THEN "_qs + truncated + u" ELSE "_qs + rounded +
                u" END)"_qs};
    }
    if ((upper == u"LEFT" || upper == u"RIGHT") && count == 2)
        return {name + between + u'(' + arg(0) + u", "_qs + checkedLength(arg(1), upper.toLower()) + close,
                true};
    if (upper == u"STUFF" && count == 4) {
        const QString text = u"CAST("_qs + arg(0) + u" AS text)"_qs;
        return {u"(CASE WHEN ("_qs + arg(1) + u") < 1 OR ("_qs + arg(1) + u") > length("_qs + text +
                    u") OR ("_qs + arg(2) + u") < 0 THEN NULL ELSE overlay("_qs + text +
                    u" placing COALESCE("_qs + arg(3) + u", '') from "_qs + arg(1) + u" for "_qs + arg(2) +
                    u") END)"_qs,
                true};
    }
    if ((upper == u"LEN" || upper == u"DATALENGTH") && count == 1) // LEN leaves trailing blanks out
        return {u"length("_qs +
                (upper == u"LEN" ? u"rtrim(CAST("_qs + arg(0) + u" AS text))"_qs
                                 : u"CAST("_qs + arg(0) + u" AS text)"_qs) +
                u')'};
    // CHARINDEX ignores letter case, as the server's collation does; lower() keeps positions.
    if (upper == u"CHARINDEX" && count == 2)
        return {u"strpos(lower("_qs + searchable(arg(1)) + u"), lower("_qs + arg(0) + u"))"_qs};
    if (upper == u"CHARINDEX" && count == 3) {
        const QString rest = u"strpos(lower(substr("_qs + searchable(arg(1)) + u", "_qs + arg(2) +
                             u")), lower("_qs + arg(0) + u"))"_qs;
        return {u"(CASE WHEN "_qs + rest + u" > 0 THEN "_qs + rest + u" + "_qs + arg(2) +
                u" - 1 ELSE 0 END)"_qs};
    }
    if (upper == u"ISDATE" && count == 1) {
        // PostgreSQL cannot test a text for a date without failing; a text written in the statement
        // is tested here, anything else refused.
        const QString text = arg(0);
        if (!(text.startsWith(u'\'') && text.endsWith(u'\'') && text.size() >= 2))
            SqlRefusal::refuse(u"ISDATE de un valor que no está escrito en la instrucción"_qs);
        const QString inner = text.mid(1, text.size() - 2).replace(u"''"_qs, u"'"_qs).trimmed();
        return {!inner.isEmpty() && SqlServerDates::parse(inner).isValid() ? u"1"_qs : u"0"_qs};
    }
    if (upper == u"REPLICATE" && count == 2)
        return {u"repeat("_qs + join(arguments) + u')', true};
    if (upper == u"SPACE" && count == 1)
        return {u"repeat(' ', "_qs + arg(0) + u')', true};
    if ((upper == u"CHAR" || upper == u"NCHAR") && count == 1)
        return {u"chr("_qs + arg(0) + u')', true};
    if ((upper == u"YEAR" || upper == u"MONTH" || upper == u"DAY") && count == 1)
        return {u"CAST(extract("_qs + upper.toLower() + u" from "_qs + asTimestamp(arg(0)) +
                u") AS integer)"_qs};
    if ((upper == u"DATEADD" || upper == u"DATEDIFF" || upper == u"DATEPART") && count >= 2) {
        const QString part = datePart(SqlNode::text(argumentNodes[0]).trimmed());
        if (!part.isEmpty()) {
            if (upper == u"DATEADD" && count == 3)
                return dateAdd(part, arg(1), arg(2));
            if (upper == u"DATEDIFF" && count == 3)
                return dateDiff(part, arg(1), arg(2));
            if (upper == u"DATEPART" && count == 2 && part == u"millisecond")
                return {u"(CAST(floor(extract(milliseconds from "_qs + asTimestamp(arg(1)) +
                        u")) AS integer) % 1000)"_qs};
            if (upper == u"DATEPART" && count == 2)
                return {u"CAST(extract("_qs + part + u" from "_qs + asTimestamp(arg(1)) +
                        u") AS integer)"_qs};
        }
    }
    if (upper == u"REPLACE" && count == 3) {
        // Found without regard to letter case, as the server's collation finds it: the searched text
        // as a regular expression with its special characters escaped, the replacement's backslashes
        // doubled.
        const QString find = u"CAST("_qs + arg(1) + u" AS text)"_qs;
        return {u"(CASE WHEN length("_qs + find + u") = 0 THEN CAST("_qs + arg(0) +
                    u" AS text) ELSE regexp_replace("_qs + searchable(arg(0)) + u", regexp_replace("_qs +
                    find + u", '([][(){}.*+?^$|\\\\])', '\\\\\\1', 'g'), replace(CAST("_qs + arg(2) +
                    u" AS text), '\\', '\\\\'), 'gi') END)"_qs,
                true};
    }
    if (upper == u"ISNUMERIC" && count == 1)
        // As SqliteNumbers::isNumeric: sign and currency symbol, thousands separators, an exponent
        // after a digit; a lone sign or symbol is money.
        return {
            u"(CASE WHEN btrim("_qs + searchable(arg(0)) + u") <> '' AND "_qs + searchable(arg(0)) +
            u" ~ '^\\s*[+-]?\\s*[$£€¥¢]?\\s*[+-]?\\s*[0-9,]*(\\.[0-9]*)?((?<=[0-9])[eEdD][+-]?[0-9]+)?\\s*$' THEN 1 ELSE 0 END)"_qs};

    bool isText = givingText().contains(upper);
    if (upper == u"COALESCE") {
        for (const Result &argument : std::as_const(arguments))
            isText = isText || argument.isText;
    }
    return {name + between + u'(' + join(arguments) + close, isText};
}
