/*
 * Rewrites UPDATE and DELETE statements that have a second FROM, and INSERT without INTO, so an
 * engine that identifies rows by `rowId` changes the same rows. rewrite works on tokens for
 * INSERT. For UPDATE and DELETE it builds SqlNode lists, strips table hints and owner prefixes,
 * groups CASE blocks, and drops trailing semicolons before dispatching. rewriteUpdate and
 * rewriteDelete locate the target name chain, FROM and WHERE. sourcesOf turns the FROM list into
 * Source records, and bind chooses the target's reference from them. fromPart reassembles the FROM
 * text and joins the target when the FROM lacks it. A result of nullopt leaves the statement as it
 * was, while SqlRefusal throws.
 */
#include "SqlTargetedWrite.h"

#include "SqlNode.h"
#include "SqlRefusal.h"
#include "SqliteTranslator.h"

namespace {

// Word tokens include keywords, so callers that need a real name also check
// SqliteTranslator::isKeyword.
bool isName(const SqlNode &node)
{
    return !node.isGroup() && !node.isCaseBlock() &&
           (node.token.type == SqlToken::Word || node.token.type == SqlToken::BracketName ||
            node.token.type == SqlToken::QuotedName);
}

bool isDot(const SqlNode &node)
{
    return !node.isGroup() && node.token.type == SqlToken::Dot;
}

bool isComma(const SqlNode &node)
{
    return !node.isGroup() && node.token.type == SqlToken::Comma;
}

// A name as SQL Server compares it: without its quotes, letter case ignored.
QString bare(const SqlNode &node)
{
    // For example, "[Order]" becomes "order".
    QString t = node.token.text;
    if (node.token.type == SqlToken::BracketName || node.token.type == SqlToken::QuotedName)
        t = t.mid(1, t.size() - 2);
    return t.toLower();
}

// The nodes' text without comments (a "--" comment would swallow what the rewrite puts after it).
QString textOf(const QList<SqlNode> &nodes, qsizetype from, qsizetype to)
{
    // The range stops at the list's end even when `to` is larger, and each comment becomes a
    // single space.
    QString text;
    for (qsizetype i = from; i < to && i < nodes.size(); ++i)
        text += nodes[i].isTrivia() && nodes[i].token.type == SqlToken::Comment ? u" "_qs : nodes[i].text();
    return text.trimmed();
}

// name(.name)* starting at `i`: the index of its last part, or -1 when no name starts there.
qsizetype nameChainEnd(const QList<SqlNode> &nodes, qsizetype i)
{
    // For "a.b.c" this gives the index of c. For "a." followed by something that is not a name,
    // the chain stops at a.
    if (i < 0 || i >= nodes.size() || !isName(nodes[i]))
        return -1;
    while (i + 2 < nodes.size() && isDot(nodes[i + 1]) && isName(nodes[i + 2]))
        i += 2;
    return i;
}

qsizetype findTopWord(const QList<SqlNode> &nodes, qsizetype from, qsizetype to, const char *word)
{
    // Looks only at the nodes of this list, so a word inside a group node is not found.
    for (qsizetype i = from; i < to; ++i) {
        if (nodes[i].isWord(word))
            return i;
    }
    return -1;
}

// One table or derived-table entry of a FROM list, with the name forms bind compares (bare) and
// the forms it writes back (as written).
struct Source
{
    QString table;   // last part of the table's name, bare; empty for a derived table
    QString written; // the table's name as written
    QString alias;   // bare; empty when none
    QString aliasWritten;
};

// Words and commas that follow a source. When one of these comes right after a table, it is not
// taken as its alias.
bool endsSource(const SqlNode &node)
{
    static const char *const words[] = {"ON",   "JOIN",  "INNER", "LEFT", "RIGHT",
                                        "FULL", "CROSS", "OUTER", "WHERE"};
    for (const char *w : words) {
        if (node.isWord(w))
            return true;
    }
    return isComma(node);
}

// The table sources of a FROM list (nodes[from, to)).
QList<Source> sourcesOf(const QList<SqlNode> &nodes, qsizetype from, qsizetype to)
{
    QList<Source> sources;
    bool expect = true;
    for (qsizetype i = from; i < to; ++i) {
        const SqlNode &node = nodes[i];
        if (node.isTrivia())
            continue;
        if (node.isWord("APPLY") || node.isWord("PIVOT") || node.isWord("UNPIVOT"))
            SqlRefusal::refuse(u"UPDATE o DELETE con FROM que usa %1"_qs.arg(node.token.text.toUpper()));
        if (!expect) {
            expect = isComma(node) || node.isWord("JOIN");
            continue;
        }
        Source source;
        qsizetype last = i;
        if (node.isGroup()) {
            source.written = node.text();
        } else {
            last = nameChainEnd(nodes, i);
            if (last < 0)
                SqlRefusal::refuse(u"UPDATE o DELETE con un FROM que no se reconoce"_qs);
            source.table = bare(nodes[last]);
            source.written = textOf(nodes, i, last + 1);
        }
        qsizetype k = SqlNode::nextSignificant(nodes, last);
        // The alias may be introduced by AS. A keyword or a source-ending word is never taken as
        // an alias.
        if (k >= 0 && k < to && nodes[k].isWord("AS"))
            k = SqlNode::nextSignificant(nodes, k);
        if (k >= 0 && k < to && isName(nodes[k]) && !endsSource(nodes[k]) &&
            !SqliteTranslator::isKeyword(nodes[k].token.text.toUpper())) {
            source.alias = bare(nodes[k]);
            source.aliasWritten = nodes[k].token.text;
            last = k;
        }
        sources.append(source);
        i = last;
        expect = false;
    }
    return sources;
}

// The table to change and the FROM's name for its rows.
struct Binding
{
    QString table;     // the table to change, as written
    QString reference; // how the FROM list names the target's rows; empty when the target is absent
};

Binding bind(const QList<SqlNode> &nodes, qsizetype targetFirst, qsizetype targetLast,
             const QList<Source> &sources)
{
    // A one-part target that equals an alias is resolved first. For example, with "UPDATE x ...
    // FROM t x" the table is "t" and the reference is "x". Otherwise the target matches sources by
    // the bare last part of the table name. No match leaves the reference empty, one match uses
    // its alias or its written name, and several need exactly one without alias. So "FROM t a JOIN
    // t b" refuses target t, while "FROM t JOIN t b" binds it to "t".
    const QString target = bare(nodes[targetLast]);
    const QString written = textOf(nodes, targetFirst, targetLast + 1);
    if (targetFirst == targetLast) {
        for (const Source &s : sources) {
            if (!s.alias.isEmpty() && s.alias == target) {
                if (s.table.isEmpty())
                    SqlRefusal::refuse(u"UPDATE o DELETE de una tabla derivada"_qs);
                return {s.written, s.aliasWritten};
            }
        }
    }
    QList<Source> references;
    for (const Source &s : sources) {
        if (s.table == target)
            references.append(s);
    }
    if (references.isEmpty())
        return {written, {}};
    if (references.size() == 1)
        return {written, references.first().alias.isEmpty() ? references.first().written
                                                            : references.first().aliasWritten};
    QList<Source> plain;
    for (const Source &s : references) {
        if (s.alias.isEmpty())
            plain.append(s);
    }
    if (plain.size() != 1)
        SqlRefusal::refuse(u"UPDATE o DELETE cuya tabla '%1' es ambigua en el FROM"_qs.arg(written));
    return {written, plain.first().written};
}

// Text between FROM and WHERE (or the end). An absent target is appended after a comma, so it is
// cross-joined with the FROM rows, and the WHERE condition is put back after it.
QString fromPart(const QList<SqlNode> &nodes, qsizetype fromWord, qsizetype whereWord, qsizetype end,
                 const Binding &binding)
{
    QString text = textOf(nodes, fromWord + 1, whereWord < 0 ? end : whereWord);
    if (binding.reference.isEmpty())
        text += u", "_qs + binding.table;
    if (whereWord >= 0)
        text += u" WHERE "_qs + textOf(nodes, whereWord + 1, end);
    return text;
}

// Gives nullopt unless SET directly follows the target's name chain. The SET list ends at FROM,
// else at WHERE, else at the statement's end.
std::optional<QString> rewriteUpdate(const QList<SqlNode> &nodes, qsizetype update, qsizetype end,
                                     const QString &rowId)
{
    const qsizetype targetFirst = SqlNode::nextSignificant(nodes, update);
    const qsizetype targetLast = nameChainEnd(nodes, targetFirst);
    const qsizetype set = targetLast < 0 ? -1 : SqlNode::nextSignificant(nodes, targetLast);
    if (set < 0 || set >= end || !nodes[set].isWord("SET"))
        return std::nullopt;
    const qsizetype from = findTopWord(nodes, set + 1, end, "FROM");
    const qsizetype where = findTopWord(nodes, from < 0 ? set + 1 : from + 1, end, "WHERE");
    const qsizetype setEnd = from >= 0 ? from : where >= 0 ? where : end;

    // The assignments: column = expression.
    QStringList columns;
    QStringList values;
    bool qualified = false;
    qsizetype start = set + 1;
    // `i` goes up to setEnd inclusive so the last assignment is handled too. Commas inside group
    // nodes never split, because isComma rejects groups.
    for (qsizetype i = set + 1; i <= setEnd; ++i) {
        if (i < setEnd && !isComma(nodes[i]))
            continue;
        // Passing start-1 finds the first significant node at or after `start`.
        const qsizetype first = SqlNode::nextSignificant(nodes, start - 1);
        const qsizetype last = nameChainEnd(nodes, first);
        const qsizetype equals = last < 0 ? -1 : SqlNode::nextSignificant(nodes, last);
        // A SET that assigns a variable ("@v = ...") is refused.
        if (first >= 0 && first < i && nodes[first].token.text.startsWith(u'@'))
            SqlRefusal::refuse(u"UPDATE que asigna variables en su SET"_qs);
        if (equals < 0 || equals >= i || nodes[equals].isGroup() || nodes[equals].token.text != u"=") {
            if (from >=
                0) // with a FROM, a form we cannot bind must not reach the engine's own UPDATE ... FROM
                SqlRefusal::refuse(u"UPDATE con FROM y una asignación que no es columna = valor"_qs);
            return std::nullopt; // not an assignment we know: left to the engine, which refuses it
        }
        // Records whether any column was written with a qualifier, as in "x.c". `columns` keeps
        // only the last part, "c".
        qualified = qualified || last != first;
        columns.append(nodes[last].token.text);
        values.append(textOf(nodes, equals + 1, i));
        start = i + 1;
    }
    if (columns.isEmpty())
        return std::nullopt;
    const QString head = u"UPDATE "_qs + textOf(nodes, targetFirst, targetLast + 1) + u" SET "_qs;
    // Without a FROM, the only reason to rewrite is to drop the qualifiers. An unqualified SET is
    // left unchanged.
    if (from < 0) {
        if (!qualified)
            return std::nullopt;
        QStringList sets;
        for (qsizetype k = 0; k < columns.size(); ++k)
            sets.append(columns[k] + u" = "_qs + values[k]);
        return head + sets.join(u", "_qs) +
               (where >= 0 ? u" WHERE "_qs + textOf(nodes, where + 1, end) : QString());
    }
    // The new values are computed in a SELECT over the original FROM, keyed by the target's row
    // id. The result is joined back by row id, so every value is read before any row changes.
    // Value k is carried as kv_k, counting from 1.
    const Binding binding =
        bind(nodes, targetFirst, targetLast, sourcesOf(nodes, from + 1, where < 0 ? end : where));
    const QString reference = binding.reference.isEmpty() ? binding.table : binding.reference;
    QStringList sets;
    QStringList selected{reference + u'.' + rowId + u" AS kv_row"_qs};
    for (qsizetype k = 0; k < columns.size(); ++k) {
        sets.append(columns[k] + u" = kv_new.kv_"_qs + QString::number(k + 1));
        selected.append(u'(' + values[k] + u") AS kv_"_qs + QString::number(k + 1));
    }
    return u"UPDATE "_qs + binding.table + u" SET "_qs + sets.join(u", "_qs) + u" FROM (SELECT "_qs +
           selected.join(u", "_qs) + u" FROM "_qs + fromPart(nodes, from, where, end, binding) +
           u") AS kv_new WHERE "_qs + binding.table + u'.' + rowId + u" = kv_new.kv_row"_qs;
}

std::optional<QString> rewriteDelete(const QList<SqlNode> &nodes, qsizetype del, qsizetype end,
                                     const QString &rowId)
{
    // Both "DELETE FROM t ..." and "DELETE t ..." are accepted. A target that is a keyword gives
    // nullopt.
    qsizetype targetFirst = SqlNode::nextSignificant(nodes, del);
    const bool firstFrom = targetFirst >= 0 && nodes[targetFirst].isWord("FROM");
    if (firstFrom)
        targetFirst = SqlNode::nextSignificant(nodes, targetFirst);
    const qsizetype targetLast = nameChainEnd(nodes, targetFirst);
    if (targetLast < 0 || SqliteTranslator::isKeyword(nodes[targetFirst].token.text.toUpper()))
        return std::nullopt;
    const qsizetype from = findTopWord(nodes, targetLast + 1, end, "FROM");
    // The second FROM must come right after the target.
    if (from >= 0 && from != SqlNode::nextSignificant(nodes, targetLast))
        return std::nullopt; // something between the target and its FROM: left to the engine, which refuses
                             // it
    const qsizetype where = findTopWord(nodes, from < 0 ? targetLast + 1 : from + 1, end, "WHERE");
    // "DELETE FROM t WHERE w" already suits both engines. "DELETE t WHERE w" becomes "DELETE FROM
    // t WHERE w".
    if (from < 0) {
        if (firstFrom)
            return std::nullopt;
        return u"DELETE FROM "_qs + textOf(nodes, targetFirst, end);
    }
    const Binding binding =
        bind(nodes, targetFirst, targetLast, sourcesOf(nodes, from + 1, where < 0 ? end : where));
    const QString reference = binding.reference.isEmpty() ? binding.table : binding.reference;
    // Deletes the target rows whose row id the original FROM and WHERE select, through the bound
    // reference.
    return u"DELETE FROM "_qs + binding.table + u" WHERE "_qs + rowId + u" IN (SELECT "_qs + reference +
           u'.' + rowId + u" FROM "_qs + fromPart(nodes, from, where, end, binding) + u')';
}

} // namespace

std::optional<QString> SqlTargetedWrite::rewrite(const QList<SqlToken> &statement, const QString &rowId)
{
    qsizetype first = 0;
    while (first < statement.size() && statement[first].isTrivia())
        ++first;
    // Works on the raw tokens. For example, "INSERT t VALUES (1)" becomes "INSERT INTO t VALUES
    // (1)", with INTO put just before the first significant token. Nothing changes when INTO is
    // already there, when no name follows, or when the statement ends.
    if (first < statement.size() && statement[first].isWord("INSERT")) {
        // INSERT t ...: INTO is optional in SQL Server only.
        qsizetype next = first + 1;
        while (next < statement.size() && statement[next].isTrivia())
            ++next;
        if (next == statement.size() || statement[next].isWord("INTO") ||
            (statement[next].type != SqlToken::Word && statement[next].type != SqlToken::BracketName &&
             statement[next].type != SqlToken::QuotedName))
            return std::nullopt;
        QString text;
        for (qsizetype i = 0; i < statement.size(); ++i)
            text += (i == next ? u"INTO "_qs : QString()) + statement[i].text;
        return text;
    }
    if (first == statement.size() ||
        !(statement[first].isWord("UPDATE") || statement[first].isWord("DELETE")))
        return std::nullopt;
    QList<SqlNode> nodes = SqlNode::build(statement);
    SqliteTranslator::removeTableHints(nodes);
    SqliteTranslator::removeOwnerPrefixes(nodes);
    SqlNode::groupCases(nodes);
    qsizetype end = nodes.size();
    // Trailing comments, whitespace and semicolons fall outside `end`, and neither rewrite puts a
    // semicolon back.
    while (end > 0 && (nodes[end - 1].isTrivia() ||
                       (!nodes[end - 1].isGroup() && nodes[end - 1].token.type == SqlToken::Semicolon)))
        --end;
    // The earlier check ensures the first significant token is UPDATE or DELETE.
    const qsizetype head = SqlNode::nextSignificant(nodes, -1);
    return nodes[head].isWord("UPDATE") ? rewriteUpdate(nodes, head, end, rowId)
                                        : rewriteDelete(nodes, head, end, rowId);
}
