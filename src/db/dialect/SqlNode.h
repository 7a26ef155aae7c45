#pragma once

#include "SqlTokenizer.h"

// A token, or a parenthesised group with the tokens inside it. The translator works level by
// level: a subquery or a function's arguments are one group, so what it does at one level (a TOP
// becoming LIMIT, say) never leaks into another.
struct SqlNode
{
    SqlToken token;          // for a group, its "(" token
    QList<SqlNode> children; // inside the parentheses
    bool closed = true;      // false when the text ended before the ")"
    // A CASE ... END block collapsed by groupCases(): `token` is its CASE, `children` what stands
    // between, `end` its END. Empty for every other node.
    QList<SqlToken> end;

    bool isGroup() const { return token.type == SqlToken::OpenParen; }
    bool isCaseBlock() const { return !end.isEmpty(); }
    bool isTrivia() const { return !isGroup() && token.isTrivia(); }
    bool isWord(const char *upperCaseWord) const
    {
        return !isGroup() && !isCaseBlock() && token.isWord(upperCaseWord);
    }

    // The node's original text, unchanged.
    QString text() const;

    static QList<SqlNode> build(const QList<SqlToken> &tokens);
    static QString text(const QList<SqlNode> &nodes);
    // Index of the next node after `from` that is not whitespace or a comment; -1 when none.
    static qsizetype nextSignificant(const QList<SqlNode> &nodes, qsizetype from);
    // Collapses each CASE ... END of this level (nested ones inside it too) into one node, in one
    // pass: every node is moved once, so a deep nest of CASE costs memory in proportion to its
    // length. A CASE without its END stays as it was.
    static void groupCases(QList<SqlNode> &nodes);
    // The nodes split at their top-level commas (the commas themselves are left out).
    static QList<QList<SqlNode>> splitAtCommas(const QList<SqlNode> &nodes);
};
