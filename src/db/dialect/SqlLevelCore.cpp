/*
 * Holds the engine-independent walk that writes a SQL Server statement as an engine's text,
 * leaving each engine-specific choice to a SqlLevelParts object. translate() first tries
 * SqlTargetedWrite's rewrite; when that yields text, it tokenizes and levels the new text instead.
 * level() tidies one level and turns each node into an SqlItem, recursing into groups and CASE
 * blocks. It then lets parts.finish() work on the items and joins their text, placing a taken TOP
 * as LIMIT.
 */
#include "SqlLevelCore.h"

#include "SqlDefinitions.h"
#include "SqlRefusal.h"
#include "SqlTargetedWrite.h"
#include "SqliteTranslator.h"

namespace {

bool isDefinition(const QList<SqlNode> &nodes)
{
    const qsizetype first = SqlNode::nextSignificant(nodes, -1);
    return first >= 0 && (nodes[first].isWord("CREATE") || nodes[first].isWord("ALTER"));
}

// CASE ... END gives a text when one of its results is a quoted text.
bool caseGivesText(const QList<SqlNode> &inside)
{
    // Only the first significant node after each THEN or ELSE at this level is checked, so "THEN
    // 'x' + y" counts and "THEN y + 'x'" does not.
    for (qsizetype i = 0; i < inside.size(); ++i) {
        if (inside[i].isWord("THEN") || inside[i].isWord("ELSE")) {
            const qsizetype k = SqlNode::nextSignificant(inside, i);
            if (k >= 0 && !inside[k].isGroup() && !inside[k].isCaseBlock() &&
                inside[k].token.type == SqlToken::Text)
                return true;
        }
    }
    return false;
}

} // namespace

QString SqlLevelCore::translate(const QList<SqlToken> &tokens, const SqlLevelParts &parts)
{
    SqlRefusal::checkNesting(tokens);
    if (const auto rewritten = SqlTargetedWrite::rewrite(tokens, parts.rowId()))
        return level(SqlNode::build(SqlTokenizer::tokenize(*rewritten)), parts).text;
    QList<SqlNode> nodes = SqlNode::build(tokens);
    SqlDefinitions::collateTextColumns(nodes, parts.textCollation());
    parts.prepare(nodes);
    return level(nodes, parts, {isDefinition(nodes)}).text;
}

SqlLevelResult SqlLevelCore::level(QList<SqlNode> nodes, const SqlLevelParts &parts,
                                   const SqlLevelContext &context)
{
    SqliteTranslator::removeTableHints(nodes);
    SqliteTranslator::removeOwnerPrefixes(nodes);
    // A TOP's expression is leveled through this callback with the same parts and context. An
    // empty limit text adds no LIMIT below.
    const QString limit = SqliteTranslator::takeTop(
        nodes, [&](const QList<SqlNode> &inside) { return level(inside, parts, context).text; });
    SqliteTranslator::moveSelectAliases(nodes);
    SqlNode::groupCases(nodes);

    QList<SqlItem> items;
    bool joinNext = false; // the last primary ends with "." and takes the next name
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const SqlNode &node = nodes[i];
        if (node.isTrivia()) {
            items.append({SqlItem::Trivia, node.token.text});
            joinNext = false;
            continue;
        }
        if (node.isGroup()) {
            const SqlLevelResult inner = level(node.children, parts, context);
            items.append(
                {SqlItem::Primary, u'(' + inner.text + (node.closed ? u")"_qs : QString()), inner.isText});
            joinNext = false;
            continue;
        }
        const SqlToken &token = node.token;
        const bool namePart = token.type == SqlToken::Word || token.type == SqlToken::BracketName ||
                              token.type == SqlToken::QuotedName || token.text == u'*';
        // Joining writes "t.[Name]" or "t.*" as one primary item. Whitespace between the dot and
        // the name resets joinNext, so a spaced name is not joined.
        if (joinNext && namePart && !node.isCaseBlock()) {
            items.last().text += parts.name(token, items, true);
            joinNext = false;
            continue;
        }
        joinNext = false;
        switch (token.type) {
        case SqlToken::Dot:
            // A dot that follows a keyword or an operator is a boundary, and the next name starts
            // a new item.
            if (!items.isEmpty() && items.last().kind == SqlItem::Primary) {
                items.last().text += token.text;
                joinNext = true;
            } else {
                items.append({SqlItem::Boundary, token.text});
            }
            break;
        case SqlToken::Word: {
            if (node.isCaseBlock()) {
                items.append({SqlItem::Primary,
                              token.text + level(node.children, parts, context).text + node.end.first().text,
                              caseGivesText(node.children)});
                break;
            }
            if (parts.word(nodes, i, items, context))
                break;
            const QString upper = token.text.toUpper();
            const qsizetype next = SqlNode::nextSignificant(nodes, i);
            // A word before a group is treated as a call unless it is a keyword. LEFT and RIGHT
            // are keywords but also functions, so they count as calls. The trivia between the name
            // and the group goes to call() as `between`, and i then jumps past the group.
            if (next >= 0 && nodes[next].isGroup() &&
                (!SqliteTranslator::isKeyword(upper) || upper == u"LEFT" || upper == u"RIGHT")) {
                const SqlLevelResult call =
                    parts.call(token.text, SqlNode::text(nodes.mid(i + 1, next - i - 1)), nodes[next]);
                items.append({SqlItem::Primary, call.text, call.isText});
                i = next;
            } else if (SqliteTranslator::isKeyword(upper)) {
                items.append({SqlItem::Boundary, token.text});
            } else {
                items.append({SqlItem::Primary, token.text, false, false, true}); // NULL, names, @variables
            }
            break;
        }
        case SqlToken::BracketName:
        case SqlToken::QuotedName:
            items.append({SqlItem::Primary, parts.name(token, items, false), false, false, true});
            break;
        case SqlToken::Number:
            items.append({SqlItem::Primary, parts.number(nodes, i), false, false, false,
                          !SqliteTranslator::binaryDigits(token)});
            break;
        case SqlToken::Text:
            items.append(parts.text(token, items));
            break;
        case SqlToken::Operator:
            // Only single-character arithmetic operators become ArithOp items; comparisons such as
            // "=" or "<>" are boundaries.
            if (token.text.size() == 1 && QStringLiteral("+-*/%").contains(token.text))
                items.append({SqlItem::ArithOp, token.text});
            else
                items.append({SqlItem::Boundary, token.text});
            break;
        default:
            items.append({SqlItem::Boundary, token.text});
            break;
        }
    }

    SqlLevelResult result;
    result.isText = parts.finish(items);
    qsizetype limitAfter = items.size() - 1;
    // The LIMIT goes after the last item that is neither trivia nor ";". With a limit text of 5,
    // "SELECT TOP 5 a FROM t;" ends with "t LIMIT 5;".
    while (limitAfter >= 0 && (items[limitAfter].kind == SqlItem::Trivia || items[limitAfter].text == u';'))
        --limitAfter;
    for (qsizetype i = 0; i < items.size(); ++i) {
        result.text += items[i].text;
        if (i == limitAfter && !limit.isEmpty())
            result.text += u" LIMIT "_qs + limit;
    }
    // When every item is trivia or ";", the LIMIT is appended at the very end instead.
    if (limitAfter < 0 && !limit.isEmpty())
        result.text += u" LIMIT "_qs + limit;
    return result;
}
