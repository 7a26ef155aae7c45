#include "SqlNode.h"

QString SqlNode::text() const
{
    if (isCaseBlock())
        return token.text + text(children) + end.first().text;
    if (!isGroup())
        return token.text;
    return token.text + text(children) + (closed ? QStringLiteral(")") : QString());
}

QString SqlNode::text(const QList<SqlNode> &nodes)
{
    QString result;
    for (const SqlNode &node : nodes)
        result += node.text();
    return result;
}

QList<SqlNode> SqlNode::build(const QList<SqlToken> &tokens)
{
    // A stack of open groups; the bottom entry is the top level. A ")" without its "(" stays a
    // plain token of its level.
    QList<QList<SqlNode>> stack(1);
    QList<SqlToken> openers;
    for (const SqlToken &token : tokens) {
        if (token.type == SqlToken::OpenParen) {
            openers.append(token);
            stack.append(QList<SqlNode>());
        } else if (token.type == SqlToken::CloseParen && !openers.isEmpty()) {
            SqlNode group{openers.takeLast(), stack.takeLast(), true, {}};
            stack.last().append(group);
        } else {
            stack.last().append(SqlNode{token, {}, true, {}});
        }
    }
    while (!openers.isEmpty()) {
        SqlNode group{openers.takeLast(), stack.takeLast(), false, {}};
        stack.last().append(group);
    }
    return stack.first();
}

void SqlNode::groupCases(QList<SqlNode> &nodes)
{
    bool any = false;
    for (const SqlNode &node : std::as_const(nodes))
        any = any || node.isWord("CASE");
    if (!any)
        return;
    // The bottom entry is the level itself; each open CASE collects what follows it.
    QList<QList<SqlNode>> stack(1);
    QList<SqlNode> openers;
    for (SqlNode &node : nodes) {
        if (node.isWord("CASE")) {
            openers.append(std::move(node));
            stack.append(QList<SqlNode>());
        } else if (node.isWord("END") && !openers.isEmpty()) {
            SqlNode block = openers.takeLast();
            block.children = stack.takeLast();
            block.end.append(node.token);
            stack.last().append(std::move(block));
        } else {
            stack.last().append(std::move(node));
        }
    }
    // A CASE left without its END goes back as a plain word, followed by what it had collected:
    // the level, then each open CASE and what follows it, in one pass.
    QList<SqlNode> result = std::move(stack.first());
    for (qsizetype k = 0; k < openers.size(); ++k) {
        result.append(std::move(openers[k]));
        for (SqlNode &node : stack[k + 1])
            result.append(std::move(node));
    }
    nodes = std::move(result);
}

qsizetype SqlNode::nextSignificant(const QList<SqlNode> &nodes, qsizetype from)
{
    for (qsizetype i = from + 1; i < nodes.size(); ++i) {
        if (!nodes[i].isTrivia())
            return i;
    }
    return -1;
}

QList<QList<SqlNode>> SqlNode::splitAtCommas(const QList<SqlNode> &nodes)
{
    QList<QList<SqlNode>> parts(1);
    for (const SqlNode &node : nodes) {
        if (!node.isGroup() && node.token.type == SqlToken::Comma)
            parts.append(QList<SqlNode>());
        else
            parts.last().append(node);
    }
    return parts;
}
