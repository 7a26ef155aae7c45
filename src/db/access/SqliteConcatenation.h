#pragma once

#include <QList>
#include <QString>

// One translated piece of a statement level, as the concatenation pass sees it.
struct SqlItem {
    enum Kind {
        Trivia,   // whitespace and comments
        Primary,  // literal, name, function call, parenthesised group, CASE ... END
        ArithOp,  // + - * / %
        Boundary  // anything else: keywords, commas, comparisons
    };
    Kind kind = Trivia;
    QString text;
    bool isText = false; // a primary known to give a text (a quoted text, a text function ...)
    bool isLiteral = false; // a quoted text as written
    bool isName = false;    // a column's name (maybe qualified), which brings the column's collation
};

// SQL Server joins texts with "+", SQLite with "||". Without the column types at hand, a chain of
// "+" is taken as joining texts when one of its operands is known to be a text: a quoted text, a
// conversion to a text type or a function that gives a text.
class SqliteConcatenation
{
public:
    // Rewrites the "+" of such chains in place. Returns true when the whole level is one
    // expression that gives a text.
    static bool apply(QList<SqlItem> &items);
};
