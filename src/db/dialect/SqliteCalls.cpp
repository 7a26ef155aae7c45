/*
 * Turns one parsed SQL Server function call (its name, the text before its "(", and the
 * parenthesised group node) into SQLite text, plus a flag saying whether the result is a text.
 * translate splits the group's children at top-level commas and translates each argument with
 * SqliteTranslator::level. It then picks one route. CONVERT and CAST go through conversion, which
 * parses the written type with a regular expression and builds an expression for that type's
 * family. The DATEADD family gets its bare date part quoted. COALESCE and ISNULL with a written
 * number wrap their quoted texts in number conversions. Every other call is renamed through a
 * lookup table.
 */
#include "SqliteCalls.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using Result = SqliteTranslator::Result;

// SQL Server names whose SQLite counterpart is registered (or built in) under another name.
const QHash<QString, QString> &renamed()
{
    // Keys are upper case because translate upper-cases the name before looking it up. A name that
    // is not listed keeps its spelling as written, since value(upper, name) falls back to the
    // original name.
    static const QHash<QString, QString> names = {
        {u"ISNULL"_qs, u"ifnull"_qs},       {u"LEN"_qs, u"len"_qs},
        {u"CHARINDEX"_qs, u"charindex"_qs}, {u"SUBSTRING"_qs, u"kv_substring"_qs},
        {u"LEFT"_qs, u"kv_left"_qs},        {u"RIGHT"_qs, u"kv_right"_qs},
        {u"GETDATE"_qs, u"getdate"_qs},     {u"YEAR"_qs, u"year"_qs},
        {u"MONTH"_qs, u"month"_qs},         {u"DAY"_qs, u"day"_qs},
        {u"ISDATE"_qs, u"isdate"_qs},       {u"ISNUMERIC"_qs, u"isnumeric"_qs},
        {u"REPLICATE"_qs, u"replicate"_qs}, {u"SPACE"_qs, u"space"_qs},
        {u"NCHAR"_qs, u"char"_qs},          {u"AVG"_qs, u"kv_avg"_qs}};
    return names;
}

// Upper-case names whose calls are flagged as giving a text, which lets the concatenation pass
// turn a neighbouring "+" into "||".
const QSet<QString> &givingText()
{
    static const QSet<QString> names = {u"LTRIM"_qs,     u"RTRIM"_qs,   u"TRIM"_qs,   u"UPPER"_qs,
                                        u"LOWER"_qs,     u"REPLACE"_qs, u"CHAR"_qs,   u"NCHAR"_qs,
                                        u"SUBSTRING"_qs, u"LEFT"_qs,    u"RIGHT"_qs,  u"REPLICATE"_qs,
                                        u"SPACE"_qs,     u"STUFF"_qs,   u"REVERSE"_qs};
    return names;
}

const QSet<QString> &dateFunctions()
{
    static const QSet<QString> names = {u"DATEADD"_qs, u"DATEDIFF"_qs, u"DATEPART"_qs, u"DATENAME"_qs};
    return names;
}

// The type sets hold lower-case names because conversion lowers the captured type name before
// looking it up.
const QSet<QString> &textTypes()
{
    static const QSet<QString> names = {u"varchar"_qs, u"nvarchar"_qs, u"char"_qs,   u"nchar"_qs,
                                        u"text"_qs,    u"ntext"_qs,    u"sysname"_qs};
    return names;
}

const QSet<QString> &integerTypes()
{
    static const QSet<QString> names = {u"int"_qs, u"integer"_qs, u"bigint"_qs, u"smallint"_qs,
                                        u"tinyint"_qs};
    return names;
}

const QSet<QString> &realTypes()
{
    static const QSet<QString> names = {u"float"_qs, u"real"_qs, u"money"_qs, u"smallmoney"_qs};
    return names;
}

const QSet<QString> &dateTimeTypes()
{
    static const QSet<QString> names = {u"datetime"_qs, u"smalldatetime"_qs, u"datetime2"_qs,
                                        u"datetimeoffset"_qs};
    return names;
}

// Only the translated texts are joined. The parts' isText flags play no part in the result.
QString join(const QList<Result> &parts, const QString &separator)
{
    QStringList texts;
    for (const Result &part : parts)
        texts.append(part.text);
    return texts.join(separator);
}

} // namespace

namespace {

// Returns the argument's one significant node, skipping trivia. It returns null when there is no
// significant node, when there is more than one, or when the only one is a group or a CASE block.
// Example: "'5'" gives the Text token, while "'5' + 1" gives null.
const SqlNode *onlyNode(const QList<SqlNode> &argument)
{
    const qsizetype k = SqlNode::nextSignificant(argument, -1);
    if (k < 0 || SqlNode::nextSignificant(argument, k) >= 0 || argument[k].isGroup() ||
        argument[k].isCaseBlock())
        return nullptr;
    return &argument[k];
}

} // namespace

bool SqliteCalls::isTextLiteral(const QList<SqlNode> &argument)
{
    const SqlNode *node = onlyNode(argument);
    return node && node->token.type == SqlToken::Text;
}

// For COALESCE, "decimal" sticks once it is seen: COALESCE(a, 1, 2.5, 3) goes int, decimal,
// decimal and returns "decimal". For ISNULL, only a number in the first argument decides:
// ISNULL(1, '0') gives "int", but ISNULL('5', 1) gives "" because the first number is found at i =
// 1. Number tokens for which binaryDigits is true are skipped.
QString SqliteCalls::precedenceNumber(const QString &upperName, const QList<QList<SqlNode>> &arguments)
{
    if (upperName != u"COALESCE" && upperName != u"ISNULL")
        return {};
    QString type;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const SqlNode *node = onlyNode(arguments[i]);
        if (!node || node->token.type != SqlToken::Number || SqliteTranslator::binaryDigits(node->token))
            continue;
        // Any '.' or exponent marker makes the number non-whole, so "1e3" counts as decimal.
        const bool whole =
            !node->token.text.contains(u'.') && !node->token.text.contains(u'e', Qt::CaseInsensitive);
        type = whole && type != u"decimal" ? u"int"_qs : u"decimal"_qs;
        if (upperName == u"ISNULL" && i == 0)
            return type; // ISNULL takes its first argument's type
        if (upperName == u"ISNULL")
            return {};
    }
    return type;
}

bool SqliteCalls::isBinaryType(const QString &lowerCaseName)
{
    return lowerCaseName == u"varbinary" || lowerCaseName == u"binary" || lowerCaseName == u"image";
}

bool SqliteCalls::hasLength(const QString &length)
{
    bool number = false;
    length.toInt(&number);
    return number;
}

// The pattern captures the name (optionally in brackets), an optional length word such as "10" or
// "max", and an optional scale in digits. A type it cannot parse falls back to a plain CAST with
// no text flag. Example: "nvarchar(10)" with no style gives "substr(CAST(x AS TEXT), 1, 10)",
// flagged as a text.
Result SqliteCalls::conversion(const QString &type, const QString &expression, const QString &style)
{
    static const QRegularExpression typePattern(
        u"^\\s*\\[?(\\w+)\\]?\\s*(?:\\(\\s*(\\w+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"_qs);
    const QRegularExpressionMatch m = typePattern.match(type);
    if (!m.hasMatch())
        return {u"CAST("_qs + expression + u" AS "_qs + type + u')', false};
    const QString name = m.captured(1).toLower();
    const QString length = m.captured(2);
    const QString scale = m.captured(3);

    if (textTypes().contains(name)) {
        QString text = style.isEmpty() ? u"CAST("_qs + expression + u" AS TEXT)"_qs
                                       : u"kv_convert_text("_qs + expression + u", "_qs + style + u')';
        // "max" and an empty length are not numbers, so "varchar(max)" gets no substr.
        if (hasLength(length))
            text = u"substr("_qs + text + u", 1, "_qs + length + u')';
        return {text, true};
    }
    if (isBinaryType(name)) {
        // Without BLOB a value would take the NUMERIC affinity that SQLite gives "varbinary".
        const QString value = u"CAST("_qs + expression + u" AS BLOB)"_qs;
        return {hasLength(length) ? u"substr("_qs + value + u", 1, "_qs + length + u')' : value};
    }
    // The style defaults to "0". A date keeps characters 1 to 10 of the result ("yyyy-MM-dd"), and
    // a time keeps the 8 characters from position 12 ("HH:mm:ss"); SQLite's substr counts from 1.
    if (dateTimeTypes().contains(name) || name == u"date" || name == u"time") {
        const QString value =
            u"kv_convert_datetime("_qs + expression + u", "_qs + (style.isEmpty() ? u"0"_qs : style) + u')';
        if (name == u"date")
            return {u"substr("_qs + value + u", 1, 10)"_qs};
        if (name == u"time")
            return {u"substr("_qs + value + u", 12, 8)"_qs};
        return {value};
    }
    if (integerTypes().contains(name))
        return {u"kv_int("_qs + expression + u')'};
    if (name == u"bit")
        return {u"(CAST("_qs + expression + u" AS INTEGER) <> 0)"_qs};
    if (realTypes().contains(name))
        return {u"kv_real("_qs + expression + u')'};
    // Example: "decimal(10,2)" gives round(kv_real(x), 2), while "decimal" or "decimal(10)" rounds
    // to 0 places.
    if (name == u"decimal" || name == u"numeric") {
        return {u"round(kv_real("_qs + expression + u"), "_qs + (scale.isEmpty() ? u"0"_qs : scale) + u')'};
    }
    return {u"CAST("_qs + expression + u" AS "_qs + type.trimmed() + u')'};
}

Result SqliteCalls::translate(const QString &name, const QString &between, const SqlNode &group)
{
    const QString upper = name.toUpper();
    // An unclosed group gets no ")", so the output matches how far the input went.
    const QString close = group.closed ? u")"_qs : QString();
    QList<QList<SqlNode>> argumentNodes = SqlNode::splitAtCommas(group.children);
    // Splitting empty children gives one empty argument. Clearing it means "GETDATE()" has zero
    // arguments instead of one blank one.
    if (argumentNodes.size() == 1 && SqlNode::nextSignificant(argumentNodes.first(), -1) < 0)
        argumentNodes.clear(); // "()"
    QList<Result> arguments;
    for (const QList<SqlNode> &nodes : std::as_const(argumentNodes))
        arguments.append(SqliteTranslator::level(nodes));

    // The type is taken from the raw nodes as written, not from its translation. Other argument
    // counts fall through to the general path.
    if (upper == u"CONVERT" && arguments.size() >= 2 && arguments.size() <= 3) {
        return conversion(SqlNode::text(argumentNodes[0]), arguments[1].text.trimmed(),
                          arguments.size() == 3 ? arguments[2].text.trimmed() : QString());
    }
    if (upper == u"CAST" && argumentNodes.size() == 1) {
        const QList<SqlNode> &inside = argumentNodes.first();
        // The search runs backwards and stops at the last top-level AS. An AS inside a nested
        // group sits in that group's children, so it is never seen here. Without any AS, CAST is
        // handled as an ordinary call.
        for (qsizetype i = inside.size() - 1; i >= 0; --i) {
            if (inside[i].isWord("AS")) {
                return conversion(SqlNode::text(inside.mid(i + 1)),
                                  SqliteTranslator::level(inside.mid(0, i)).text.trimmed(), {});
            }
        }
    }
    if (dateFunctions().contains(upper) && !argumentNodes.isEmpty()) {
        // The date part is a bare word in SQL Server (DATEADD(day, ...)); SQLite needs a value.
        const qsizetype part = SqlNode::nextSignificant(argumentNodes.first(), -1);
        // Example: DATEADD(Day, 1, d) becomes dateadd('day',1,d). The whole first argument,
        // including any whitespace around the word, is replaced. Only DATENAME is flagged as
        // giving a text.
        if (part >= 0 && argumentNodes.first()[part].token.type == SqlToken::Word) {
            arguments[0].text = u'\'' + argumentNodes.first()[part].token.text.toLower() + u'\'';
            return {upper.toLower() + between + u'(' + join(arguments, u","_qs) + close,
                    upper == u"DATENAME"};
        }
    }

    // Example: COALESCE(col, '0', 1) gives "int", so '0' becomes kv_int('0') and the call is not
    // flagged as a text.
    const QString number = precedenceNumber(upper, argumentNodes);
    if (!number.isEmpty()) {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            if (isTextLiteral(argumentNodes[i]))
                arguments[i].text =
                    (number == u"int" ? u"kv_int("_qs : u"kv_real("_qs) + arguments[i].text.trimmed() + u')';
        }
        return {renamed().value(upper, name) + between + u'(' + join(arguments, u","_qs) + close, false};
    }
    bool isText = givingText().contains(upper);
    // ISNULL and COALESCE give a text when any of their arguments does.
    if (upper == u"ISNULL" || upper == u"COALESCE") {
        for (const Result &argument : std::as_const(arguments))
            isText = isText || argument.isText;
    }
    const QString sqliteName = renamed().value(upper, name);
    return {sqliteName + between + u'(' + join(arguments, u","_qs) + close, isText};
}
