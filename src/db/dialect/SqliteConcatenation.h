#pragma once

#include <QList>
#include <QString>

// One translated piece of a statement level, as the concatenation pass sees it.
struct SqlItem
{
    enum Kind {
        Trivia,  // whitespace and comments
        Primary, // literal, name, function call, parenthesised group, CASE ... END
        ArithOp, // + - * / %
        Boundary // anything else: keywords, commas, comparisons
    };
    Kind kind = Trivia;
    QString text;
    bool isText = false;    // a primary known to give a text (a quoted text, a text function ...)
    bool isLiteral = false; // a quoted text as written
    bool isName = false;    // a column's name (maybe qualified), which brings the column's collation
    bool isNumber = false;  // a number as written, or a column declared with a number type
};

// SQL Server joins texts with "+", SQLite with "||". Without the column types at hand, a chain of
// "+" is taken as joining texts when one of its operands is known to be a text: a quoted text, a
// conversion to a text type or a function that gives a text.
class SqliteConcatenation
{
public:
    // Rewrites the "+" of such chains in place. Returns true when the whole level is one
    // expression that gives a text. A chain of "+" that holds a number (a number written, a
    // column known to be a number) adds, as SQL Server converts its texts to the number's type;
    // `asInteger` / `asReal`, when given, are the functions that convert them (failing on a text
    // that is no number).
    static bool apply(QList<SqlItem> &items, const QString &asInteger = {}, const QString &asReal = {});
};
