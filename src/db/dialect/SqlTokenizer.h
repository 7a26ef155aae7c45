#pragma once

#include <QList>
#include <QString>

// One lexical piece of a SQL Server statement. Concatenating the texts of all tokens gives back the
// input byte for byte, so a rewriter can leave untouched text exactly as it came.
struct SqlToken
{
    enum Type {
        Whitespace,
        Comment, // -- to end of line, or /* ... */
        Word,    // keywords and plain names, also @variables and #temporary tables
        Number,
        Text,        // 'quoted text' or N'quoted text' ('' inside stands for one quote)
        BracketName, // [name]
        QuotedName,  // "name"
        Operator,    // + - * / % = < > <= >= <> != ! & | ^ ~ ||
        OpenParen,
        CloseParen,
        Comma,
        Dot,
        Semicolon,
        Other
    };
    Type type = Other;
    QString text;

    bool isWord(const char *upperCaseWord) const;
    // Whitespace and comments carry no meaning for the translator.
    bool isTrivia() const { return type == Whitespace || type == Comment; }
};

class SqlTokenizer
{
public:
    static QList<SqlToken> tokenize(const QString &sql);
};
