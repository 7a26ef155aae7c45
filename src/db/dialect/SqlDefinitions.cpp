/*
 * Appends a COLLATE clause to the text columns that a CREATE TABLE or ALTER TABLE ... ADD defines,
 * editing the node list in place. collateTextColumns() finds the range of definitions and cuts it
 * at top-level commas. collateColumn() checks one definition and inserts four nodes after its type
 * or its length group. The insertions shift later indexes, so the caller moves its comma index
 * forward by the growth.
 */
#include "SqlDefinitions.h"

#include <QSet>

namespace {

bool isTextType(const SqlNode &node)
{
    static const QSet<QString> types = {u"CHAR"_qs, u"VARCHAR"_qs, u"NCHAR"_qs,   u"NVARCHAR"_qs,
                                        u"TEXT"_qs, u"NTEXT"_qs,   u"SYSNAME"_qs, u"CHARACTER"_qs};
    if (node.isGroup() || node.isCaseBlock())
        return false;
    QString word = node.token.text;
    // A bracketed type such as [nvarchar] counts once its brackets are removed; a double-quoted
    // type never counts.
    if (node.token.type == SqlToken::BracketName)
        word = word.mid(1, word.size() - 2);
    else if (node.token.type != SqlToken::Word)
        return false;
    return types.contains(word.toUpper());
}

bool isName(const SqlNode &node)
{
    return !node.isGroup() && !node.isCaseBlock() &&
           (node.token.type == SqlToken::Word || node.token.type == SqlToken::BracketName ||
            node.token.type == SqlToken::QuotedName);
}

SqlNode word(const QString &text, SqlToken::Type type = SqlToken::Word)
{
    return SqlNode{{type, text}, {}, true, {}};
}

// One column definition, nodes[from, to): "name type[(length)] [COLLATE x] ...".
bool collateColumn(QList<SqlNode> &nodes, qsizetype from, qsizetype to, const QString &collation)
{
    // Searching after from - 1 makes `from` itself a candidate. The name must lie before `to`, and
    // a table constraint line is not a column.
    const qsizetype name = SqlNode::nextSignificant(nodes, from - 1);
    if (name < 0 || name >= to || !isName(nodes[name]) || nodes[name].isWord("CONSTRAINT") ||
        nodes[name].isWord("PRIMARY") || nodes[name].isWord("FOREIGN") || nodes[name].isWord("UNIQUE") ||
        nodes[name].isWord("CHECK"))
        return false;
    const qsizetype type = SqlNode::nextSignificant(nodes, name);
    if (type < 0 || type >= to || !isTextType(nodes[type]))
        return false;
    // A COLLATE anywhere in the definition, even after NOT NULL, keeps the column as written.
    for (qsizetype i = type; i < to; ++i) {
        if (nodes[i].isWord("COLLATE"))
            return false;
    }
    qsizetype after = type;
    const qsizetype length = SqlNode::nextSignificant(nodes, type);
    if (length >= 0 && length < to && nodes[length].isGroup())
        after = length;
    // For "Name NVARCHAR(50) NOT NULL" the nodes become "Name NVARCHAR(50) COLLATE x NOT NULL".
    // Without a length group, the clause follows the type word.
    nodes.insert(after + 1, word(u" "_qs, SqlToken::Whitespace));
    nodes.insert(after + 2, word(u"COLLATE"_qs));
    nodes.insert(after + 3, word(u" "_qs, SqlToken::Whitespace));
    nodes.insert(after + 4, word(collation));
    return true;
}

} // namespace

bool SqlDefinitions::collateTextColumns(QList<SqlNode> &nodes, const QString &collation)
{
    const qsizetype first = SqlNode::nextSignificant(nodes, -1);
    const qsizetype second = first < 0 ? -1 : SqlNode::nextSignificant(nodes, first);
    if (second < 0 || !nodes[second].isWord("TABLE"))
        return false;
    bool any = false;
    if (nodes[first].isWord("CREATE")) {
        // CREATE TABLE name (definitions, ...): the first group after the name.
        for (qsizetype i = second + 1; i < nodes.size(); ++i) {
            if (!nodes[i].isGroup())
                continue;
            QList<SqlNode> &inside = nodes[i].children;
            qsizetype start = 0;
            // Letting k reach size() handles the last definition, which has no comma after it.
            for (qsizetype k = 0; k <= inside.size(); ++k) {
                if (k < inside.size() && (inside[k].isGroup() || inside[k].token.type != SqlToken::Comma))
                    continue;
                const qsizetype before = inside.size();
                any = collateColumn(inside, start, k, collation) || any;
                // Adds the count of inserted nodes, if any, so that k again points at the comma it
                // stopped on.
                k += inside.size() - before;
                start = k + 1;
            }
            break;
        }
    } else if (nodes[first].isWord("ALTER")) {
        // ALTER TABLE name ADD definition[, definition]: a column, not ADD CONSTRAINT.
        for (qsizetype i = second + 1; i < nodes.size(); ++i) {
            if (!nodes[i].isWord("ADD"))
                continue;
            // Everything from the first ADD to the end is split at top-level commas; ADD
            // CONSTRAINT is dropped by collateColumn().
            qsizetype start = i + 1;
            for (qsizetype k = start; k <= nodes.size(); ++k) {
                if (k < nodes.size() && (nodes[k].isGroup() || nodes[k].token.type != SqlToken::Comma))
                    continue;
                const qsizetype before = nodes.size();
                any = collateColumn(nodes, start, k, collation) || any;
                k += nodes.size() - before;
                start = k + 1;
            }
            break;
        }
    }
    return any;
}
