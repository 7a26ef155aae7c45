/*
 * Rewrites quoted date literals into SQLite's stored ISO form where they meet a column that the
 * connection's SqlColumnTypes declares as a date or datetime. A Scope installs a thread-local
 * Statement holding the types and every non-keyword name the statement writes; these names are the
 * candidate tables. The destructor restores the previous Statement, so scopes nest as a stack.
 * Each pass returns untouched when no scope or no types are set. normaliseCompared handles
 * literals beside comparison operators or inside BETWEEN, normaliseInserted follows INSERT ...
 * VALUES positions to their columns, and markColumnTypes flags text and number columns for the
 * concatenation pass. Column classes are cached per statement.
 */
#include "SqliteDateTexts.h"

#include "SqlServerDates.h"
#include "SqliteTranslator.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// kinds caches columnClass's result for each lower-case bare column name. It is mutable so the
// lookup can fill it through the const pointer.
struct Statement
{
    const SqlColumnTypes *types = nullptr;
    QStringList names; // every name the statement writes, lower case: the tables are among them
    mutable QHash<QString, int> kinds; // column -> 0 unknown, 1 date, 2 date only, 3 other
};

// thread_local gives each thread its own innermost statement.
thread_local const Statement *current = nullptr;

QString bare(QString name)
{
    if ((name.startsWith(u'[') && name.endsWith(u']')) || (name.startsWith(u'"') && name.endsWith(u'"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The class of a declared type: 1 datetime, 2 date, 4 text, 5 number, 0 anything else.
int typeClass(QString type)
{
    // The type is lowered and any parenthesised part dropped: "DECIMAL(10,2)" becomes "decimal"
    // and gives 5. An unlisted type such as "datetimeoffset" gives 0.
    type = type.toLower();
    const qsizetype paren = type.indexOf(u'(');
    if (paren >= 0)
        type = type.left(paren).trimmed();
    static const QSet<QString> texts = {u"char"_qs, u"varchar"_qs, u"nchar"_qs,   u"nvarchar"_qs,
                                        u"text"_qs, u"ntext"_qs,   u"sysname"_qs, u"character"_qs};
    static const QSet<QString> numbers = {u"int"_qs,        u"integer"_qs, u"bigint"_qs,  u"smallint"_qs,
                                          u"tinyint"_qs,    u"decimal"_qs, u"numeric"_qs, u"money"_qs,
                                          u"smallmoney"_qs, u"float"_qs,   u"real"_qs};
    if (type == u"date")
        return 2;
    if (type == u"datetime" || type == u"datetime2" || type == u"smalldatetime")
        return 1;
    if (texts.contains(type))
        return 4;
    return numbers.contains(type) ? 5 : 0;
}

// The class every table named in the statement agrees on for `column` (0 when unknown or mixed).
int columnClass(const QString &column)
{
    // Every statement name is asked as a table, and names with an empty declared type are skipped.
    // kind starts at -1 (no answer). The first answer sets it, and any different later answer
    // makes it 0 for good: datetime in one table and date in another gives 1, then 0. Results are
    // cached, 0 included.
    if (!current || !current->types)
        return 0;
    const QString key = bare(column).toLower();
    const auto known = current->kinds.constFind(key);
    if (known != current->kinds.constEnd())
        return *known;
    int kind = -1;
    for (const QString &table : current->names) {
        const QString type = current->types->declaredType(table, key);
        if (type.isEmpty())
            continue;
        const int c = typeClass(type);
        kind = kind < 0 || kind == c ? c : 0;
    }
    kind = std::max(kind, 0);
    current->kinds.insert(key, kind);
    return kind;
}

// 0: no date column; 1: a datetime; 2: a date.
int columnKind(const QString &column)
{
    const int c = columnClass(column);
    return c == 1 || c == 2 ? c : 0;
}

QString unquoted(const QString &written, bool &ok)
{
    const QString t = written.trimmed();
    // A prefixed literal such as N'...' fails here because it does not start with a quote.
    ok = t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'');
    return ok ? t.mid(1, t.size() - 2) : QString();
}

// The column an item names: the last part of a (maybe qualified) name.
QString columnOf(const SqlItem &item)
{
    if (!item.isName)
        return {};
    const QString text = item.text.trimmed();
    const qsizetype dot = text.lastIndexOf(u'.');
    // Example: "dbo.t.Created" gives "Created". Items that are not names give "".
    return dot < 0 ? text : text.mid(dot + 1);
}

bool isWord(const SqlItem &item, const char *word)
{
    return item.kind == SqlItem::Boundary && item.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void rewrite(SqlItem &literal, int kind)
{
    bool ok = false;
    const QString inner = unquoted(literal.text, ok);
    const QString stored = ok ? SqliteDateTexts::storedForm(inner, kind == 2) : QString();
    // Whatever precedes the first quote is kept, and the quoted body is replaced.
    if (!stored.isEmpty())
        literal.text = literal.text.left(literal.text.indexOf(u'\'')) + u'\'' + stored + u'\'';
}

} // namespace

SqliteDateTexts::Scope::Scope(const QList<SqlToken> &tokens, const SqlColumnTypes *types)
    : m_previous(current)
{
    // The Statement is owned through current and freed by the destructor. The previous pointer is
    // saved first, in the initialiser.
    auto *statement = new Statement;
    statement->types = types;
    if (types) {
        QSet<QString> seen;
        for (const SqlToken &t : tokens) {
            if (t.type == SqlToken::Word || t.type == SqlToken::BracketName ||
                t.type == SqlToken::QuotedName) {
                const QString name = bare(t.text).toLower();
                // Names are kept once each, in their first-seen order, and SQL keywords are left
                // out.
                if (!seen.contains(name) && !SqliteTranslator::isKeyword(name.toUpper())) {
                    seen.insert(name);
                    statement->names.append(name);
                }
            }
        }
    }
    current = statement;
}

SqliteDateTexts::Scope::~Scope()
{
    // This deletes whatever current points to, so scopes on one thread must end in the reverse
    // order of their creation.
    delete current;
    current = static_cast<const Statement *>(m_previous);
}

QString SqliteDateTexts::storedForm(const QString &text, bool dateOnly)
{
    // Only "yyyy-mm-dd" (optionally with a space or T time and up to 7 fraction digits) or eight
    // digits (optionally with a space and a time) pass; a form such as '05/01/2024' stays as
    // written. SqlServerDates::parse must also give a valid value. Example: '20240105 13:39' with
    // dateOnly gives "2024-01-05".
    static const QRegularExpression unambiguous(
        u"^\\s*(\\d{4}-\\d{2}-\\d{2}([ T]\\d{1,2}:\\d{2}(:\\d{2}([.,]\\d{1,7})?)?)?|\\d{8}( \\d{1,2}:\\d{2}(:\\d{2}([.,]\\d{1,7})?)?)?)\\s*$"_qs);
    if (!unambiguous.match(text).hasMatch())
        return {};
    const QDateTime value = SqlServerDates::parse(text);
    if (!value.isValid())
        return {};
    return dateOnly ? value.date().toString(u"yyyy-MM-dd"_qs) : SqlServerDates::iso(value);
}

void SqliteDateTexts::normaliseCompared(QList<SqlItem> &items)
{
    if (!current || !current->types)
        return;
    static const QSet<QString> comparisons = {u"="_qs, u"<>"_qs, u"!="_qs, u"<"_qs,
                                              u">"_qs, u"<="_qs, u">="_qs};
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isLiteral)
            continue;
        QString column;
        // The nearest significant item on the left is checked first, then the one on the right. If
        // it is a comparison, the item beyond it names the column. Example: o.Created >=
        // '20240105' gives "Created".
        for (const int step : {-1, 1}) {
            const qsizetype op = SqliteTranslator::significantItem(items, i, step);
            if (op >= 0 && items[op].kind == SqlItem::Boundary && comparisons.contains(items[op].text)) {
                const qsizetype other = SqliteTranslator::significantItem(items, op, step);
                if (other >= 0)
                    column = columnOf(items[other]);
                break;
            }
        }
        if (column.isEmpty()) {
            // x BETWEEN 'a' AND 'b'
            qsizetype before = SqliteTranslator::significantItem(items, i, -1);
            if (before >= 0 && isWord(items[before], "AND")) {
                const qsizetype low = SqliteTranslator::significantItem(items, before, -1);
                before = low < 0 ? -1 : SqliteTranslator::significantItem(items, low, -1);
            }
            if (before >= 0 && isWord(items[before], "BETWEEN")) {
                qsizetype operand = SqliteTranslator::significantItem(items, before, -1);
                if (operand >= 0 && isWord(items[operand], "NOT"))
                    operand = SqliteTranslator::significantItem(items, operand, -1);
                if (operand >= 0)
                    column = columnOf(items[operand]);
            }
        }
        if (!column.isEmpty()) {
            const int kind = columnKind(column);
            // columnKind is 0 for columns that are not dates, so those literals stay as they are.
            if (kind)
                rewrite(items[i], kind);
        }
    }
}

void SqliteDateTexts::markColumnTypes(QList<SqlItem> &items)
{
    if (!current || !current->types)
        return;
    for (SqlItem &item : items) {
        const QString column = columnOf(item);
        if (column.isEmpty())
            continue;
        const int c = columnClass(column);
        // The flags are only ever added, never cleared.
        item.isText = item.isText || c == 4;
        item.isNumber = item.isNumber || c == 5;
    }
}

void SqliteDateTexts::normaliseInserted(QList<SqlNode> &nodes)
{
    if (!current || !current->types)
        return;
    // Expected shape: INSERT [INTO] table [(columns)] VALUES (...), (...). Anything else returns
    // unchanged.
    const qsizetype insert = SqlNode::nextSignificant(nodes, -1);
    if (insert < 0 || !nodes[insert].isWord("INSERT"))
        return;
    qsizetype k = SqlNode::nextSignificant(nodes, insert);
    if (k >= 0 && nodes[k].isWord("INTO"))
        k = SqlNode::nextSignificant(nodes, k);
    if (k < 0 || nodes[k].isGroup())
        return;
    // The table: the last part of a dotted name.
    while (k + 2 < nodes.size() && !nodes[k + 1].isGroup() && nodes[k + 1].token.type == SqlToken::Dot)
        k += 2;
    const QString table = bare(nodes[k].token.text);
    QStringList columns;
    qsizetype next = SqlNode::nextSignificant(nodes, k);
    // With a column list, positions map to the listed names; otherwise they map to the table's
    // columns in the order columns() returns them.
    if (next >= 0 && nodes[next].isGroup()) {
        for (const QList<SqlNode> &part : SqlNode::splitAtCommas(nodes[next].children))
            columns.append(bare(SqlNode::text(part).trimmed()));
        next = SqlNode::nextSignificant(nodes, next);
    } else {
        columns = current->types->columns(table);
    }
    if (next < 0 || !nodes[next].isWord("VALUES"))
        return;
    // Every group after VALUES is taken as a row. Only top-level commas advance the position,
    // because commas inside nested groups sit in those groups' children.
    for (qsizetype row = next + 1; row < nodes.size(); ++row) {
        if (!nodes[row].isGroup())
            continue;
        QList<SqlNode> &values = nodes[row].children;
        int position = 0;
        for (SqlNode &value : values) {
            if (!value.isGroup() && value.token.type == SqlToken::Comma) {
                ++position;
                continue;
            }
            if (value.isGroup() || value.token.type != SqlToken::Text || position >= columns.size())
                continue;
            const QString type = current->types->declaredType(table, columns[position]).toLower();
            const bool date = type == u"date";
            // The declared type is compared as a whole lower-case string against these exact
            // names.
            if (!date && type != u"datetime" && type != u"datetime2" && type != u"smalldatetime")
                continue;
            // A one-character prefix such as N is dropped, so the rewritten token is a plain
            // quoted text.
            const QString text =
                value.token.text.startsWith(u'\'') ? value.token.text : value.token.text.mid(1);
            bool ok = false;
            const QString inner = unquoted(text, ok);
            const QString stored = ok ? storedForm(inner, date) : QString();
            if (!stored.isEmpty())
                value.token.text = u'\'' + stored + u'\'';
        }
    }
}
