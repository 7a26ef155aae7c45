/*
 * Turns a script's single-statement IF into that statement, with the condition moved into its
 * WHERE, and returns empty for every form it does not handle. rewrite() strips trailing semicolons
 * and trivia and finds the body. It takes the text between IF and the body as the condition, then
 * builds the result from pieces cut by textOf().
 */
#include "SqlConditional.h"

#include "SqlNode.h"

namespace {

qsizetype findWord(const QList<SqlNode> &nodes, qsizetype from, const char *word)
{
    for (qsizetype i = from; i < nodes.size(); ++i) {
        if (nodes[i].isWord(word))
            return i;
    }
    return -1;
}

// The nodes' text without their comments: the rewrite puts more text after each piece, and a
// "--" comment ending a piece would swallow it (the guard, or a whole WHERE).
QString textOf(const QList<SqlNode> &nodes, qsizetype from = 0, qsizetype to = -1)
{
    QString text;
    for (const SqlNode &node : nodes.mid(from, to < 0 ? -1 : to - from))
        text += node.isTrivia() && node.token.type == SqlToken::Comment ? u" "_qs : node.text();
    return text.trimmed();
}

} // namespace

QString SqlConditional::rewrite(const QList<SqlToken> &statement)
{
    QList<SqlNode> nodes = SqlNode::build(statement);
    while (!nodes.isEmpty() && (nodes.last().isTrivia() ||
                                (!nodes.last().isGroup() && nodes.last().token.type == SqlToken::Semicolon)))
        nodes.removeLast();
    const qsizetype ifAt = SqlNode::nextSignificant(nodes, -1);
    if (ifAt < 0 || !nodes[ifAt].isWord("IF"))
        return {};
    qsizetype body = -1;
    // Only top-level words are seen here. The SELECT inside "IF EXISTS (SELECT ...)" lies within a
    // group, so it does not stop the search.
    for (qsizetype i = ifAt + 1; i < nodes.size() && body < 0; ++i) {
        if (nodes[i].isWord("INSERT") || nodes[i].isWord("UPDATE") || nodes[i].isWord("DELETE"))
            body = i;
        else if (nodes[i].isWord("SELECT") || nodes[i].isWord("BEGIN") || nodes[i].isWord("SET") ||
                 nodes[i].isWord("EXEC") || nodes[i].isWord("EXECUTE"))
            return {};
    }
    // When no body word is found, the condition is empty and the statement is refused. A trailing
    // ELSE or BEGIN anywhere after the body also refuses it.
    const QString condition = body < 0 ? QString() : textOf(nodes, ifAt + 1, body);
    if (condition.isEmpty() || findWord(nodes, body, "ELSE") >= 0 || findWord(nodes, body, "BEGIN") >= 0)
        return {};
    const QString guard = u'(' + condition + u')';

    if (!nodes[body].isWord("INSERT")) {
        const qsizetype where = findWord(nodes, body, "WHERE");
        // For "IF c DELETE FROM t WHERE a = 1" this gives "DELETE FROM t WHERE (a = 1) AND (c)".
        // The parentheses keep an OR in the old WHERE from escaping the guard.
        if (where < 0)
            return textOf(nodes, body) + u" WHERE "_qs + guard;
        return textOf(nodes, body, where) + u" WHERE ("_qs + textOf(nodes, where + 1) + u") AND "_qs + guard;
    }
    const qsizetype values = findWord(nodes, body, "VALUES");
    if (values >= 0) {
        const qsizetype row = SqlNode::nextSignificant(nodes, values);
        // Exactly one parenthesised row must follow VALUES, and anything significant after that
        // row refuses the rewrite.
        if (row < 0 || !nodes[row].isGroup() || SqlNode::nextSignificant(nodes, row) >= 0)
            return {}; // several rows
        return textOf(nodes, body, values) + u" SELECT "_qs + textOf(nodes[row].children) + u" WHERE "_qs +
               guard;
    }
    const qsizetype select = findWord(nodes, body, "SELECT");
    if (select < 0)
        return {};
    // The inner SELECT is wrapped so that its own WHERE, GROUP BY or ORDER BY stays intact under
    // the guard.
    return textOf(nodes, body, select) + u" SELECT * FROM ("_qs + textOf(nodes, select) +
           u") AS kv_if WHERE "_qs + guard;
}
