#include "PostgresTranslator.h"

#include "PostgresCalls.h"
#include "PostgresPatterns.h"
#include "SqlLevelCore.h"
#include "SqliteConcatenation.h"

#include <QHash>

namespace {

bool afterAs(const QList<SqlItem> &items)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i].kind == SqlItem::Trivia)
            continue;
        return items[i].text.compare(u"AS"_qs, Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool keepsLength(const QString &upper)
{
    return upper == u"CHAR" || upper == u"VARCHAR" || upper == u"DECIMAL" || upper == u"NUMERIC" ||
           upper == u"CHARACTER";
}

// Whether the word at `i` names a table: it follows TABLE, REFERENCES, ON or INTO.
bool namesTable(const QList<SqlNode> &nodes, qsizetype i)
{
    for (qsizetype k = i - 1; k >= 0; --k) {
        if (nodes[k].isTrivia())
            continue;
        return nodes[k].isWord("TABLE") || nodes[k].isWord("REFERENCES") || nodes[k].isWord("ON") ||
               nodes[k].isWord("INTO");
    }
    return false;
}

QString quoted(const QString &inner)
{
    return u'"' + QString(inner).replace(u"\""_qs, u"\"\""_qs) + u'"';
}

// A case-insensitive column (a nondeterministic collation, as the demo schema declares its texts)
// refuses pattern matching. Matched under the database's own collation, ILIKE ignores letter case
// as the server does; one operand with an explicit collation decides it for both.
void matchUnderDefaultCollation(QList<SqlItem> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].kind != SqlItem::Boundary || items[i].text != u"ILIKE")
            continue;
        qsizetype operand = SqliteTranslator::significantItem(items, i, -1);
        const qsizetype notAt = operand >= 0 && items[operand].kind == SqlItem::Boundary &&
                                        items[operand].text.compare(u"NOT"_qs, Qt::CaseInsensitive) == 0
                                    ? operand
                                    : -1;
        if (notAt >= 0)
            operand = SqliteTranslator::significantItem(items, operand, -1);
        PostgresPatterns::classesAsExpression(items, i, notAt);
        if (operand < 0 || items[operand].kind != SqlItem::Primary)
            operand = SqliteTranslator::significantItem(items, i, 1); // "? LIKE x": the pattern carries it
        if (operand >= 0 && items[operand].kind == SqlItem::Primary)
            items[operand].text += u" COLLATE \"default\""_qs;
    }
}

// 0x0102 as a value of its own is a binary; next to an operator SQL Server takes it as a number,
// which PostgreSQL 15 cannot read written in hexadecimal.
QString binaryLiteral(const QList<SqlNode> &nodes, qsizetype i)
{
    const QString digits = SqliteTranslator::binaryDigits(nodes[i].token).value_or(QString());
    bool fits = false;
    const qulonglong number = digits.toULongLong(&fits, 16);
    if (SqliteTranslator::usedAsNumber(nodes, i) && fits)
        return QString::number(number);
    return u"decode('"_qs + digits + u"', 'hex')"_qs;
}

// A quoted name written right after another ("a"["b"]) would join it as one name with a doubled
// quote inside ("a""b"); a blank keeps them two, as they were.
QString apartFromName(const QList<SqlItem> &items, const QString &name)
{
    return !items.isEmpty() && items.last().text.endsWith(u'"') && name.startsWith(u'"') ? u' ' + name : name;
}

// PostgreSQL's parts of the translator core.
class PostgresParts : public SqlLevelParts
{
public:
    QString rowId() const override { return u"ctid"_qs; }
    // The suite's case-insensitive Spanish collation (data/postgres/schema.sql).
    QString textCollation() const override { return u"es_ci_as"_qs; }

    QString name(const SqlToken &token, const QList<SqlItem> &items, bool joined) const override
    {
        if (joined)
            return PostgresTranslator::foldedName(token);
        return apartFromName(items, PostgresTranslator::foldedName(token, afterAs(items)));
    }

    QString number(const QList<SqlNode> &nodes, qsizetype i) const override
    {
        return !SqliteTranslator::binaryDigits(nodes[i].token) ? nodes[i].token.text
                                                               : binaryLiteral(nodes, i);
    }

    SqlItem text(const SqlToken &token, const QList<SqlItem> &items) const override
    {
        if (afterAs(items)) // SELECT x AS 'Título': a column alias, which PostgreSQL writes as a name
            return {SqlItem::Primary, apartFromName(items, PostgresTranslator::foldedName(token, true))};
        if (token.text.startsWith(u'\''))
            return {SqlItem::Primary, token.text, true, true};
        // N'x' loses its N; a blank keeps it apart from a text just before it ('a'N'b' is not 'a''b')
        return {SqlItem::Primary,
                (!items.isEmpty() && items.last().text.endsWith(u'\'') ? u" "_qs : QString()) +
                    token.text.mid(1),
                true, true};
    }

    bool word(const QList<SqlNode> &nodes, qsizetype &i, QList<SqlItem> &items,
              const SqlLevelContext &context) const override
    {
        const SqlToken &token = nodes[i].token;
        const QString upper = token.text.toUpper();
        const qsizetype next = SqlNode::nextSignificant(nodes, i);
        const bool group = next >= 0 && nodes[next].isGroup();
        if (context.definition && upper == u"IDENTITY") {
            // IDENTITY(1,1) of a column definition.
            items.append({SqlItem::Primary, u"GENERATED BY DEFAULT AS IDENTITY"_qs});
            if (group)
                i = next;
            return true;
        }
        if (context.definition && group && keepsLength(upper)) {
            // char(2), varchar(20), decimal(18,4) of a definition: the same type in PostgreSQL.
            items.append({SqlItem::Primary, token.text + nodes[next].text()});
            i = next;
            return true;
        }
        if (context.definition && !PostgresTranslator::typeName(upper).isEmpty()) {
            QString type = PostgresTranslator::typeName(upper);
            if (group && !type.contains(u'(') && type != u"bytea") {
                // nvarchar(40) keeps its length; nvarchar(max) has none in PostgreSQL, nor has bytea.
                const QString inside = SqlNode::text(nodes[next].children).trimmed();
                type +=
                    inside.compare(u"max"_qs, Qt::CaseInsensitive) == 0 ? QString() : u'(' + inside + u')';
                i = next;
            } else if (group) {
                i = next;
            }
            items.append({SqlItem::Primary, type});
            return true;
        }
        if (context.definition && group && namesTable(nodes, i)) {
            // CREATE TABLE t (definitions), REFERENCES t (columns): a name, not a call.
            items.append(
                {SqlItem::Primary, token.text + SqlNode::text(nodes.mid(i + 1, next - i - 1)) + u'(' +
                                       SqlLevelCore::level(nodes[next].children, *this, context).text +
                                       (nodes[next].closed ? u")"_qs : QString())});
            i = next;
            return true;
        }
        if (upper == u"AVG" && group) {
            // The average of integers is an integer, truncated, on the server. Not in a window
            // (OVER), where the form below cannot stand.
            const qsizetype after = SqlNode::nextSignificant(nodes, next);
            if (after >= 0 && nodes[after].isWord("OVER"))
                return false;
            const QString inside = SqlLevelCore::level(nodes[next].children, *this, context).text.trimmed();
            items.append(
                {SqlItem::Primary,
                 u"(CASE WHEN pg_typeof(min("_qs + inside +
                     u")) IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype) THEN trunc(avg("_qs +
                     inside + u")) ELSE avg("_qs + inside + u") END)"_qs});
            i = next;
            return true;
        }
        if (upper == u"CURRENT_TIMESTAMP" && !group) {
            items.append({SqlItem::Primary, u"LOCALTIMESTAMP"_qs});
            return true;
        }
        if (upper == u"LIKE") {
            // SQL Server's usual collations compare without regard to letter case.
            items.append({SqlItem::Boundary, u"ILIKE"_qs});
            return true;
        }
        return false;
    }

    SqlLevelResult call(const QString &name, const QString &between, const SqlNode &group) const override
    {
        return PostgresCalls::translate(name, between, group);
    }

    bool finish(QList<SqlItem> &items) const override
    {
        const bool isText = SqliteConcatenation::apply(items);
        matchUnderDefaultCollation(items);
        PostgresPatterns::trimComparedTexts(items);
        PostgresPatterns::nullsAsLowest(items);
        return isText;
    }
};

const SqlLevelParts &parts()
{
    static const PostgresParts postgres;
    return postgres;
}

} // namespace

QString PostgresTranslator::foldedName(const SqlToken &token, bool keepCase)
{
    QString inner;
    if (token.type == SqlToken::BracketName) {
        inner = token.text.mid(1, token.text.endsWith(u']') ? token.text.size() - 2 : -1);
        inner.replace(u"]]"_qs, u"]"_qs);
    } else if (token.type == SqlToken::QuotedName) {
        inner = token.text.mid(1, token.text.endsWith(u'"') && token.text.size() > 1 ? token.text.size() - 2
                                                                                     : -1);
        inner.replace(u"\"\""_qs, u"\""_qs);
    } else if (token.type == SqlToken::Text) {
        const QString t = token.text.startsWith(u'\'') ? token.text : token.text.mid(1);
        inner = t.mid(1, t.endsWith(u'\'') && t.size() > 1 ? t.size() - 2 : -1);
        inner.replace(u"''"_qs, u"'"_qs);
    } else {
        return token.text;
    }
    return quoted(keepCase ? inner : inner.toLower());
}

QString PostgresTranslator::typeName(const QString &upper)
{
    static const QHash<QString, QString> types = {{u"DATETIME"_qs, u"timestamp"_qs},
                                                  {u"SMALLDATETIME"_qs, u"timestamp"_qs},
                                                  {u"DATETIME2"_qs, u"timestamp"_qs},
                                                  {u"MONEY"_qs, u"numeric(19,4)"_qs},
                                                  {u"SMALLMONEY"_qs, u"numeric(10,4)"_qs},
                                                  {u"BIT"_qs, u"smallint"_qs},
                                                  {u"TINYINT"_qs, u"smallint"_qs},
                                                  {u"NVARCHAR"_qs, u"varchar"_qs},
                                                  {u"NCHAR"_qs, u"char"_qs},
                                                  {u"NTEXT"_qs, u"text"_qs},
                                                  {u"FLOAT"_qs, u"double precision"_qs},
                                                  {u"IMAGE"_qs, u"bytea"_qs},
                                                  {u"VARBINARY"_qs, u"bytea"_qs},
                                                  {u"BINARY"_qs, u"bytea"_qs},
                                                  {u"UNIQUEIDENTIFIER"_qs, u"uuid"_qs},
                                                  {u"SYSNAME"_qs, u"varchar(128)"_qs}};
    return types.value(upper);
}

QString PostgresTranslator::translate(const QList<SqlToken> &tokens)
{
    return SqlLevelCore::translate(tokens, parts());
}

PostgresTranslator::Result PostgresTranslator::level(QList<SqlNode> nodes, bool ddl)
{
    return SqlLevelCore::level(std::move(nodes), parts(), {ddl});
}
