/*
 * Finds chains of "+" and "-" in one translated statement level and rewrites "+" as "||" where a
 * term is known to be a text. apply walks the items once, tracking with expectOperand whether an
 * operand or an operator comes next. It collects terms, and the additive operators between them,
 * into Expression records. A boundary, an unexpected item or two operands side by side closes the
 * current expression. rewrite then edits each expression's item texts in place, adding parentheses
 * only inside existing items so that every stored index stays valid.
 */
#include "SqliteConcatenation.h"

namespace {

// A term spans items first..last. primaries counts the operands joined by * / %, unary marks a
// leading sign, and isText holds only for a single unsigned text primary.
struct Term
{
    qsizetype first = -1;
    qsizetype last = -1;
    int primaries = 0;
    bool unary = false;
    bool isText = false;
    bool started() const { return first >= 0; }
};

struct Expression
{
    QList<Term> terms;
    QList<qsizetype> ops; // ops[k] joins terms[k] and terms[k + 1]
};

void wrap(QList<SqlItem> &items, qsizetype first, qsizetype last)
{
    items[first].text.prepend(u'(');
    items[last].text.append(u')');
}

// Returns true when the expression gives a text.
bool rewrite(QList<SqlItem> &items, const Expression &e, const QString &asInteger, const QString &asReal)
{
    // With no operator, a single term passes its own text flag through.
    if (e.terms.isEmpty())
        return false;
    if (e.ops.isEmpty())
        return e.terms.first().isText;
    bool anyText = false;
    bool allPlus = true;
    for (const Term &t : e.terms)
        anyText = anyText || t.isText;
    for (qsizetype op : e.ops)
        allPlus = allPlus && items[op].text == u'+';
    if (!anyText)
        return false;
    if (allPlus) {
        // 1 + '1': the number's type wins; the quoted texts become numbers.
        bool number = false;
        bool whole = true;
        for (const Term &t : e.terms) {
            const SqlItem &item = items[t.first];
            // Only a lone unsigned primary flagged as a number counts. A number column (isName)
            // forces the real conversion. Example: 1 + '2' wraps '2' with asInteger, and 1.5 + '2'
            // uses asReal. With no function given, the texts stay as written.
            if (t.primaries == 1 && !t.unary && item.isNumber) {
                number = true;
                whole = whole && !item.isName && !item.text.contains(u'.') &&
                        !item.text.contains(u'e', Qt::CaseInsensitive);
            }
        }
        if (number) {
            const QString convert = whole ? asInteger : asReal;
            for (const Term &t : e.terms) {
                if (t.isText && !convert.isEmpty())
                    items[t.first].text = convert + u'(' + items[t.first].text.trimmed() + u')';
            }
            return false;
        }
        // a + b + 'x': SQL Server joins all of it when the columns are texts, the usual case.
        for (qsizetype op : e.ops)
            items[op].text = QStringLiteral("||");
        // A compound term such as a * b is parenthesised, because "||" binds tighter than "*" in
        // SQLite.
        for (const Term &t : e.terms) {
            if (t.primaries > 1)
                wrap(items, t.first, t.last);
        }
        return true;
    }
    // Mixed "+" and "-": evaluate left to right as SQL Server does, and parenthesise because
    // "||" binds tighter than any arithmetic operator in SQLite.
    Term acc = e.terms.first();
    bool accCompound = acc.primaries > 1 || acc.unary;
    for (qsizetype k = 1; k < e.terms.size(); ++k) {
        const Term &t = e.terms[k];
        const qsizetype op = e.ops[k - 1];
        if (items[op].text == u'+' && (acc.isText || t.isText)) {
            if (accCompound)
                wrap(items, acc.first, acc.last);
            if (t.primaries > 1)
                wrap(items, t.first, t.last);
            items[op].text = QStringLiteral("||");
            acc.isText = true;
        } else {
            acc.isText = false;
        }
        acc.last = t.last;
        // After the first fold the accumulator spans an operator, so it needs parentheses from
        // then on.
        accCompound = true;
    }
    return acc.isText;
}

} // namespace

bool SqliteConcatenation::apply(QList<SqlItem> &items, const QString &asInteger, const QString &asReal)
{
    // The list starts with one empty expression, and each close appends a fresh one. Empty
    // expressions are skipped when rewriting.
    QList<Expression> expressions(1);
    Term term;
    bool expectOperand = true;
    bool boundary = false;

    // A term with no primary (a sign alone) is dropped along with the operator before it, which
    // keeps ops exactly one shorter than terms.
    auto closeTerm = [&] {
        if (term.primaries > 0)
            expressions.last().terms.append(term);
        else if (!expressions.last().ops.isEmpty())
            expressions.last().ops.removeLast(); // a dangling operator: not an expression of ours
        term = Term();
    };
    auto closeExpression = [&] {
        closeTerm();
        expressions.append(Expression());
        expectOperand = true;
    };

    for (qsizetype i = 0; i < items.size(); ++i) {
        const SqlItem &item = items[i];
        if (item.kind == SqlItem::Trivia)
            continue;
        if (item.kind == SqlItem::Boundary) {
            boundary = true;
            closeExpression();
            continue;
        }
        const bool additive = item.kind == SqlItem::ArithOp && (item.text == u'+' || item.text == u'-');
        // While an operand is expected, a primary starts or extends the term and a sign marks it
        // unary (for example -'x'). Anything else, such as "*" here, ends the expression.
        if (expectOperand) {
            if (item.kind == SqlItem::Primary) {
                if (!term.started())
                    term.first = i;
                term.last = i;
                ++term.primaries;
                term.isText = term.primaries == 1 && !term.unary && item.isText;
                expectOperand = false;
            } else if (additive) {
                if (!term.started())
                    term.first = i;
                term.unary = true;
            } else {
                closeExpression();
            }
            continue;
        }
        if (item.kind == SqlItem::Primary) {
            // Two operands side by side (an alias without AS): a new expression starts here.
            closeExpression();
            term.first = term.last = i;
            term.primaries = 1;
            term.isText = item.isText;
            expectOperand = false;
        } else if (additive) {
            closeTerm();
            expressions.last().ops.append(i);
            expectOperand = true;
        } else {
            // A primary after * / % joins the same term and raises its primaries above 1.
            expectOperand = true; // * / % keep the term going
        }
    }
    closeTerm();

    bool levelIsText = false;
    int nonEmpty = 0;
    for (const Expression &e : std::as_const(expressions)) {
        if (e.terms.isEmpty())
            continue;
        ++nonEmpty;
        levelIsText = rewrite(items, e, asInteger, asReal);
    }
    // The level counts as a text only when no boundary item appeared and exactly one non-empty
    // expression gave a text.
    return !boundary && nonEmpty == 1 && levelIsText;
}
