/*
 * Records the columns of the tables that a script's CREATE TABLE statements define and answers
 * lookups from them, passing every other table to the base. learn() is called once per statement,
 * in script order. declaredType() and columns() search the recorded tables newest first. Names are
 * compared in lower case, with one outer pair of brackets or double quotes removed.
 */
#include "SqlColumnTypes.h"

#include "SqlNode.h"

namespace {

// Only a pair that encloses the whole text is stripped, so [Orders], "orders" and Orders compare
// equal.
QString bare(QString name)
{
    if ((name.startsWith(u'[') && name.endsWith(u']')) || (name.startsWith(u'"') && name.endsWith(u'"')))
        name = name.mid(1, name.size() - 2);
    return name.toLower();
}

bool isName(const SqlNode &node)
{
    return !node.isGroup() &&
           (node.token.type == SqlToken::Word || node.token.type == SqlToken::BracketName ||
            node.token.type == SqlToken::QuotedName);
}

} // namespace

void SqlScriptColumnTypes::learn(const QList<SqlToken> &statement)
{
    const QList<SqlNode> nodes = SqlNode::build(statement);
    const qsizetype create = SqlNode::nextSignificant(nodes, -1);
    const qsizetype table = create < 0 ? -1 : SqlNode::nextSignificant(nodes, create);
    if (table < 0 || !nodes[create].isWord("CREATE") || !nodes[table].isWord("TABLE"))
        return;
    // Steps over "schema.table" parts so that `name` lands on the last part. A dot is only
    // followed when it sits directly at name + 1, with no whitespace before it.
    qsizetype name = SqlNode::nextSignificant(nodes, table);
    while (name >= 0 && name + 2 < nodes.size() && !nodes[name + 1].isGroup() &&
           nodes[name + 1].token.type == SqlToken::Dot)
        name += 2;
    const qsizetype group = name < 0 ? -1 : SqlNode::nextSignificant(nodes, name);
    if (group < 0 || !isName(nodes[name]) || !nodes[group].isGroup())
        return;
    QList<QPair<QString, QString>> columns;
    // Each comma-separated definition whose first two significant nodes are names counts as a
    // column, and table constraint lines are skipped. For "Id INT NOT NULL, [Born] DATE" this
    // records (id, int) and (born, date).
    for (const QList<SqlNode> &definition : SqlNode::splitAtCommas(nodes[group].children)) {
        const qsizetype column = SqlNode::nextSignificant(definition, -1);
        const qsizetype type = column < 0 ? -1 : SqlNode::nextSignificant(definition, column);
        if (type < 0 || !isName(definition[column]) || !isName(definition[type]) ||
            definition[column].isWord("CONSTRAINT") || definition[column].isWord("PRIMARY") ||
            definition[column].isWord("FOREIGN") || definition[column].isWord("UNIQUE") ||
            definition[column].isWord("CHECK"))
            continue;
        columns.append({bare(definition[column].token.text), bare(definition[type].token.text)});
    }
    // Prepended, so a table created again later in the script shadows its earlier definition.
    m_defined.prepend({bare(nodes[name].token.text), columns});
}

QString SqlScriptColumnTypes::declaredType(const QString &table, const QString &column) const
{
    const QString t = bare(table);
    for (const auto &defined : m_defined) {
        if (defined.first != t)
            continue;
        for (const auto &c : defined.second) {
            if (c.first == bare(column))
                return c.second;
        }
        // A table the script defines hides the base's table of that name: a column missing here
        // gives empty, not the base's answer.
        return {};
    }
    return m_base ? m_base->declaredType(table, column) : QString();
}

QStringList SqlScriptColumnTypes::columns(const QString &table) const
{
    const QString t = bare(table);
    for (const auto &defined : m_defined) {
        if (defined.first != t)
            continue;
        QStringList names;
        for (const auto &c : defined.second)
            names.append(c.first);
        return names;
    }
    return m_base ? m_base->columns(table) : QStringList();
}
