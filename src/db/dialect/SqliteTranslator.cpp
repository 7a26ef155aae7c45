#include "SqliteTranslator.h"

#include "SqlLevelCore.h"
#include "SqlRefusal.h"
#include "SqliteCalls.h"
#include "SqliteConcatenation.h"
#include "SqliteDateTexts.h"

#include <QSet>

namespace {

const QSet<QString> &keywords()
{
    static const QSet<QString> words = {
        u"ADD"_qs,       u"ALL"_qs,      u"ALTER"_qs,       u"AND"_qs,     u"ANY"_qs,
        u"AS"_qs,        u"ASC"_qs,      u"BEGIN"_qs,       u"BETWEEN"_qs, u"BY"_qs,
        u"CASE"_qs,      u"CHECK"_qs,    u"COLLATE"_qs,     u"COMMIT"_qs,  u"CONSTRAINT"_qs,
        u"CREATE"_qs,    u"CROSS"_qs,    u"DECLARE"_qs,     u"DEFAULT"_qs, u"DELETE"_qs,
        u"DESC"_qs,      u"DISTINCT"_qs, u"DROP"_qs,        u"ELSE"_qs,    u"END"_qs,
        u"ESCAPE"_qs,    u"EXCEPT"_qs,   u"EXEC"_qs,        u"EXECUTE"_qs, u"EXISTS"_qs,
        u"FOREIGN"_qs,   u"FROM"_qs,     u"FULL"_qs,        u"GROUP"_qs,   u"HAVING"_qs,
        u"IF"_qs,        u"IN"_qs,       u"INDEX"_qs,       u"INNER"_qs,   u"INSERT"_qs,
        u"INTERSECT"_qs, u"INTO"_qs,     u"IS"_qs,          u"JOIN"_qs,    u"KEY"_qs,
        u"LEFT"_qs,      u"LIKE"_qs,     u"LIMIT"_qs,       u"NOT"_qs,     u"ON"_qs,
        u"OR"_qs,        u"ORDER"_qs,    u"OUTER"_qs,       u"OVER"_qs,    u"PARTITION"_qs,
        u"PERCENT"_qs,   u"PRIMARY"_qs,  u"REFERENCES"_qs,  u"RIGHT"_qs,   u"ROLLBACK"_qs,
        u"SELECT"_qs,    u"SET"_qs,      u"SOME"_qs,        u"TABLE"_qs,   u"THEN"_qs,
        u"TOP"_qs,       u"TRAN"_qs,     u"TRANSACTION"_qs, u"UNION"_qs,   u"UNIQUE"_qs,
        u"UPDATE"_qs,    u"VALUES"_qs,   u"VIEW"_qs,        u"WHEN"_qs,    u"WHERE"_qs,
        u"WITH"_qs};
    return words;
}

const QSet<QString> &tableHints()
{
    static const QSet<QString> words = {u"NOLOCK"_qs,          u"READUNCOMMITTED"_qs,
                                        u"UPDLOCK"_qs,         u"ROWLOCK"_qs,
                                        u"HOLDLOCK"_qs,        u"READPAST"_qs,
                                        u"TABLOCK"_qs,         u"TABLOCKX"_qs,
                                        u"PAGLOCK"_qs,         u"XLOCK"_qs,
                                        u"SERIALIZABLE"_qs,    u"REPEATABLEREAD"_qs,
                                        u"READCOMMITTED"_qs,   u"READCOMMITTEDLOCK"_qs,
                                        u"NOWAIT"_qs,          u"INDEX"_qs,
                                        u"FORCESEEK"_qs,       u"FORCESCAN"_qs,
                                        u"NOEXPAND"_qs,        u"KEEPIDENTITY"_qs,
                                        u"KEEPDEFAULTS"_qs,    u"IGNORE_CONSTRAINTS"_qs,
                                        u"IGNORE_TRIGGERS"_qs, u"SNAPSHOT"_qs,
                                        u"FASTFIRSTROW"_qs};
    return words;
}

bool isNameToken(const SqlNode &node)
{
    return !node.isGroup() &&
           (node.token.type == SqlToken::Word || node.token.type == SqlToken::BracketName ||
            node.token.type == SqlToken::QuotedName);
}

// The inside of "WITH (...)" (or of a bare "(NOLOCK)" when `bare`) lists only table hints.
bool isHintList(const QList<SqlNode> &inside, bool bare)
{
    bool sawHint = false;
    bool afterEquals = false;
    for (const SqlNode &node : inside) {
        if (node.isTrivia())
            continue;
        const SqlToken::Type type = node.token.type;
        if (node.isGroup()) {
            if (bare)
                return false;
        } else if (type == SqlToken::Word) {
            if (!tableHints().contains(node.token.text.toUpper()) && !afterEquals)
                return false;
            sawHint = true;
        } else if (type == SqlToken::Operator && node.token.text == u'=') {
            if (bare)
                return false;
            afterEquals = true;
            continue;
        } else if (type != SqlToken::Comma && type != SqlToken::Number) {
            return false;
        }
        afterEquals = false;
    }
    return sawHint;
}

qsizetype previousSignificant(const QList<SqlNode> &nodes, qsizetype from)
{
    for (qsizetype i = from - 1; i >= 0; --i) {
        if (!nodes[i].isTrivia())
            return i;
    }
    return -1;
}

// Whether the node at `i` follows a table name in a FROM, JOIN, UPDATE or INTO (with or without
// an alias): "FROM db.t", "JOIN t x", "FROM a, t AS x".
bool followsTable(const QList<SqlNode> &nodes, qsizetype i)
{
    auto skipName = [&](qsizetype k) {
        // Back over name(.name)*; returns the index before it, or -2 when there is no name.
        if (k < 0 || !isNameToken(nodes[k]) || SqliteTranslator::isKeyword(nodes[k].token.text.toUpper()))
            return qsizetype(-2);
        while (k >= 2 && !nodes[k - 1].isGroup() && nodes[k - 1].token.type == SqlToken::Dot &&
               isNameToken(nodes[k - 2])) {
            k -= 2;
        }
        return previousSignificant(nodes, k);
    };
    auto opensTable = [&](qsizetype k) {
        return k >= 0 &&
               (nodes[k].isWord("FROM") || nodes[k].isWord("JOIN") || nodes[k].isWord("UPDATE") ||
                nodes[k].isWord("INTO") || (!nodes[k].isGroup() && nodes[k].token.type == SqlToken::Comma));
    };
    qsizetype k = skipName(previousSignificant(nodes, i));
    if (k == -2)
        return false;
    if (opensTable(k))
        return true;
    if (k >= 0 && nodes[k].isWord("AS"))
        k = previousSignificant(nodes, k);
    k = skipName(k);
    return k != -2 && opensTable(k);
}

// SQLite's parts of the translator core.
class SqliteParts : public SqlLevelParts
{
public:
    QString rowId() const override { return u"rowid"_qs; }
    // SpanishText's comparison, registered by SqliteFunctions: case and trailing blanks ignored.
    QString textCollation() const override { return u"NOCASE"_qs; }

    QString name(const SqlToken &token, const QList<SqlItem> &items, bool joined) const override
    {
        const QString written =
            token.type == SqlToken::BracketName ? SqliteTranslator::bracketToQuoted(token.text) : token.text;
        if (joined)
            return written;
        // [a][b] is a name and its alias; written "a""b" it would be one name.
        const bool afterQuote = !items.isEmpty() && items.last().text.endsWith(u'"');
        return (afterQuote ? u" "_qs : QString()) + written;
    }

    QString number(const QList<SqlNode> &nodes, qsizetype i) const override
    {
        // A binary literal becomes SQLite's blob; as a number SQLite reads it as written.
        const SqlToken &token = nodes[i].token;
        const auto digits = SqliteTranslator::binaryDigits(token);
        return !digits || SqliteTranslator::usedAsNumber(nodes, i) ? token.text : u"X'"_qs + *digits + u'\'';
    }

    SqlItem text(const SqlToken &token, const QList<SqlItem> &items) const override
    {
        // N'x' loses its N. A blank keeps a text apart from one just before it (N'b' or a binary
        // literal written X'..'), which it would otherwise join as a doubled quote ('a'N'b' is not 'a''b').
        const bool afterQuote = !items.isEmpty() && items.last().text.endsWith(u'\'');
        return {SqlItem::Primary,
                (afterQuote ? u" "_qs : QString()) +
                    (token.text.startsWith(u'\'') ? token.text : token.text.mid(1)),
                true, true};
    }

    bool word(const QList<SqlNode> &nodes, qsizetype &i, QList<SqlItem> &items,
              const SqlLevelContext &) const override
    {
        if (!nodes[i].isWord("CURRENT_TIMESTAMP"))
            return false;
        items.append({SqlItem::Primary, u"getdate()"_qs});
        return true;
    }

    SqlLevelResult call(const QString &name, const QString &between, const SqlNode &group) const override
    {
        return SqliteCalls::translate(name, between, group);
    }

    bool finish(QList<SqlItem> &items) const override
    {
        SqliteDateTexts::normaliseCompared(items);
        SqliteDateTexts::markColumnTypes(items);
        SqliteTranslator::collateComparedTexts(items);
        SqliteTranslator::guardDivisors(items);
        return SqliteConcatenation::apply(items, u"kv_int"_qs, u"kv_real"_qs);
    }

    void prepare(QList<SqlNode> &nodes) const override { SqliteDateTexts::normaliseInserted(nodes); }
};

const SqlLevelParts &parts()
{
    static const SqliteParts sqlite;
    return sqlite;
}

} // namespace

bool SqliteTranslator::isKeyword(const QString &upperCaseWord)
{
    return keywords().contains(upperCaseWord);
}

QString SqliteTranslator::bracketToQuoted(const QString &bracketName)
{
    // Closed when it ends in an odd run of "]" ("]]" inside stands for one).
    qsizetype run = 0;
    while (run < bracketName.size() - 1 && bracketName.at(bracketName.size() - 1 - run) == u']')
        ++run;
    const bool closed = run % 2 == 1;
    QString inner = bracketName.mid(1, closed ? bracketName.size() - 2 : -1);
    inner.replace(QLatin1String("]]"), QLatin1String("]"));
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    // An unclosed name stays unclosed, so that the engine refuses it as SQL Server would.
    return u'"' + inner + (closed ? u"\""_qs : QString());
}

// SQL Server compares texts by the database's case-insensitive collation; SQLite by a column's
// collation, and byte for byte when neither side is a plain column: LTRIM(RTRIM(NOMBRE)) = 'Jefe'
// would not find "JEFE". The connection's NOCASE is the server's comparison (SpanishText), so a
// quoted text compared with anything but a plain column carries it. Against a column the column's
// own collation stays in charge, and with it the column's index.
void SqliteTranslator::collateComparedTexts(QList<SqlItem> &items)
{
    static const QSet<QString> comparisons = {u"="_qs, u"<>"_qs, u"!="_qs, u"<"_qs,
                                              u">"_qs, u"<="_qs, u">="_qs};
    const auto neighbour = [&items](qsizetype i, int step) { return significantItem(items, i, step); };
    const auto isComparison = [&](qsizetype i) {
        return i >= 0 && items[i].kind == SqlItem::Boundary && comparisons.contains(items[i].text);
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isLiteral)
            continue;
        for (const int step : {-1, 1}) {
            const qsizetype op = neighbour(i, step);
            if (!isComparison(op))
                continue;
            const qsizetype other = neighbour(op, step);
            if (other >= 0 && !items[other].isName)
                items[i].text += u" COLLATE NOCASE"_qs;
            break;
        }
    }
}

// SQLite gives NULL for a division by zero; SQL Server fails (8134). The divisor of "/" and "%"
// goes through kv_nonzero, which fails the same way; a number written other than 0 needs none.
void SqliteTranslator::guardDivisors(QList<SqlItem> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].kind != SqlItem::ArithOp || (items[i].text != u"/" && items[i].text != u"%"))
            continue;
        qsizetype k = significantItem(items, i, 1);
        while (k >= 0 && items[k].kind == SqlItem::ArithOp &&
               (items[k].text == u"-" || items[k].text == u"+"))
            k = significantItem(items, k, 1);
        if (k < 0 || items[k].kind != SqlItem::Primary)
            continue;
        bool number = false;
        const double written = items[k].text.toDouble(&number);
        if (!number || written == 0)
            items[k].text = u"kv_nonzero("_qs + items[k].text + u')';
    }
}

qsizetype SqliteTranslator::significantItem(const QList<SqlItem> &items, qsizetype from, int step)
{
    for (qsizetype i = from + step; i >= 0 && i < items.size(); i += step) {
        if (items[i].kind != SqlItem::Trivia)
            return i;
    }
    return -1;
}

std::optional<QString> SqliteTranslator::binaryDigits(const SqlToken &token)
{
    if (token.type != SqlToken::Number || token.text.size() < 2 || token.text[0] != u'0' ||
        (token.text[1] != u'x' && token.text[1] != u'X'))
        return std::nullopt;
    const QString digits = token.text.mid(2).toLower();
    // "0x" alone is the empty binary value; with anything but hex digits after it, no binary literal.
    for (const QChar c : digits) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return digits.size() % 2 ? u'0' + digits : digits;
}

bool SqliteTranslator::usedAsNumber(const QList<SqlNode> &nodes, qsizetype i)
{
    static const QSet<QString> operators = {u"+"_qs, u"-"_qs, u"*"_qs, u"/"_qs, u"%"_qs,
                                            u"&"_qs, u"|"_qs, u"^"_qs, u"~"_qs};
    const auto isOperator = [&](qsizetype k) {
        return k >= 0 && !nodes[k].isGroup() && nodes[k].token.type == SqlToken::Operator &&
               operators.contains(nodes[k].token.text);
    };
    return isOperator(previousSignificant(nodes, i)) || isOperator(SqlNode::nextSignificant(nodes, i));
}

QString SqliteTranslator::translate(const QList<SqlToken> &tokens, const SqlColumnTypes *types)
{
    const SqliteDateTexts::Scope statement(tokens, types);
    return SqlLevelCore::translate(tokens, parts());
}

SqliteTranslator::Result SqliteTranslator::level(QList<SqlNode> nodes)
{
    return SqlLevelCore::level(std::move(nodes), parts());
}

void SqliteTranslator::removeTableHints(QList<SqlNode> &nodes)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        qsizetype from = -1;
        qsizetype to = -1;
        if (nodes[i].isWord("WITH")) {
            const qsizetype k = SqlNode::nextSignificant(nodes, i);
            if (k >= 0 && nodes[k].isGroup() && isHintList(nodes[k].children, false)) {
                from = i;
                to = k;
            }
        } else if (nodes[i].isGroup() && isHintList(nodes[i].children, true)) {
            // The old form without WITH: "FROM t (NOLOCK)"; only after a table, so that a
            // function call is never taken for it.
            if (followsTable(nodes, i))
                from = to = i;
        }
        if (from < 0)
            continue;
        if (from > 0 && !nodes[from - 1].isGroup() && nodes[from - 1].token.type == SqlToken::Whitespace)
            --from;
        nodes.remove(from, to - from + 1);
        if (from > 0 && from < nodes.size() && !nodes[from - 1].isTrivia() && !nodes[from].isTrivia() &&
            (nodes[from].isGroup() ||
             (nodes[from].token.type != SqlToken::Comma && nodes[from].token.type != SqlToken::Semicolon &&
              nodes[from].token.type != SqlToken::CloseParen))) {
            nodes.insert(from, SqlNode{{SqlToken::Whitespace, QStringLiteral(" ")}, {}, true, {}});
        }
        i = from - 1;
    }
}

void SqliteTranslator::removeOwnerPrefixes(QList<SqlNode> &nodes)
{
    for (qsizetype i = 0; i + 2 < nodes.size(); ++i) {
        const SqlNode &node = nodes[i];
        const bool owner =
            node.isWord("DBO") || (!node.isGroup() && node.token.type == SqlToken::BracketName &&
                                   node.token.text.compare(u"[dbo]"_qs, Qt::CaseInsensitive) == 0);
        if (owner && !nodes[i + 1].isGroup() && nodes[i + 1].token.type == SqlToken::Dot &&
            isNameToken(nodes[i + 2])) {
            nodes.remove(i, 2);
        }
    }
}

// Removes "TOP n" (or "TOP (n)", "TOP 100 PERCENT") after the level's SELECT and returns the row
// limit, empty when there is none. Forms without an SQLite equivalent (other percentages, WITH
// TIES) are left alone, so that SQLite refuses them instead of returning other rows.
QString SqliteTranslator::takeTop(QList<SqlNode> &nodes,
                                  const std::function<QString(const QList<SqlNode> &)> &translated)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("SELECT"))
            continue;
        qsizetype top = SqlNode::nextSignificant(nodes, i);
        if (top >= 0 && (nodes[top].isWord("DISTINCT") || nodes[top].isWord("ALL")))
            top = SqlNode::nextSignificant(nodes, top);
        if (top < 0 || !nodes[top].isWord("TOP"))
            continue;
        const qsizetype count = SqlNode::nextSignificant(nodes, top);
        if (count < 0)
            return {};
        QString limit;
        if (nodes[count].isGroup())
            limit = translated(nodes[count].children).trimmed();
        else if (nodes[count].token.type == SqlToken::Number)
            limit = nodes[count].token.text;
        else
            return {};
        qsizetype end = count;
        const qsizetype after = SqlNode::nextSignificant(nodes, count);
        if (after >= 0 && nodes[after].isWord("PERCENT")) {
            if (limit != u"100")
                return {};
            limit.clear();
            end = after;
        } else if (after >= 0 && nodes[after].isWord("WITH")) {
            const qsizetype ties = SqlNode::nextSignificant(nodes, after);
            if (ties >= 0 && nodes[ties].isWord("TIES"))
                return {};
        }
        // The row limit would end the whole union, where SQL Server limits the first part only.
        for (const SqlNode &node : std::as_const(nodes)) {
            if (node.isWord("UNION") || node.isWord("EXCEPT") || node.isWord("INTERSECT"))
                SqlRefusal::refuse(u"TOP en una consulta unida con %1"_qs.arg(node.token.text.toUpper()));
        }
        if (end + 1 < nodes.size() && !nodes[end + 1].isGroup() &&
            nodes[end + 1].token.type == SqlToken::Whitespace) {
            ++end;
        }
        nodes.remove(top, end - top + 1);
        return limit;
    }
    return {};
}

void SqliteTranslator::moveSelectAliases(QList<SqlNode> &nodes)
{
    static const char *const clauseWords[] = {"FROM",   "WHERE",     "GROUP", "HAVING", "ORDER", "UNION",
                                              "EXCEPT", "INTERSECT", "INTO",  "OPTION", "FOR",   "SELECT"};
    const auto endsList = [&](const SqlNode &node) {
        if (!node.isGroup() && node.token.type == SqlToken::Semicolon)
            return true;
        for (const char *w : clauseWords) {
            if (node.isWord(w))
                return true;
        }
        return false;
    };
    const auto isAlias = [&](const SqlNode &node) {
        if (node.isGroup())
            return false;
        const SqlToken::Type type = node.token.type;
        if (type == SqlToken::BracketName || type == SqlToken::QuotedName || type == SqlToken::Text)
            return true;
        return type == SqlToken::Word && !node.token.text.startsWith(u'@') &&
               !isKeyword(node.token.text.toUpper());
    };
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("SELECT"))
            continue;
        qsizetype start = SqlNode::nextSignificant(nodes, i);
        if (start >= 0 && (nodes[start].isWord("DISTINCT") || nodes[start].isWord("ALL")))
            start = SqlNode::nextSignificant(nodes, start);
        while (start >= 0 && !endsList(nodes[start])) {
            qsizetype end = start;
            while (end < nodes.size() && !endsList(nodes[end]) &&
                   (nodes[end].isGroup() || nodes[end].token.type != SqlToken::Comma))
                ++end;
            const qsizetype equals = SqlNode::nextSignificant(nodes, start);
            if (isAlias(nodes[start]) && equals >= 0 && equals < end && !nodes[equals].isGroup() &&
                nodes[equals].token.type == SqlToken::Operator && nodes[equals].token.text == u"=") {
                qsizetype last = end - 1;
                while (last > equals && nodes[last].isTrivia())
                    --last;
                const SqlNode alias = nodes[start];
                nodes.insert(last + 1, {{SqlToken::Whitespace, u" "_qs}, {}, true, {}});
                nodes.insert(last + 2, {{SqlToken::Word, u"AS"_qs}, {}, true, {}});
                nodes.insert(last + 3, {{SqlToken::Whitespace, u" "_qs}, {}, true, {}});
                nodes.insert(last + 4, alias);
                qsizetype from = equals + 1;
                while (from < last && nodes[from].isTrivia())
                    ++from;
                nodes.remove(start, from - start);
                end += 4 - (from - start);
            }
            if (end >= nodes.size() || endsList(nodes[end]))
                break;
            start = SqlNode::nextSignificant(nodes, end); // past the comma
        }
    }
}
