/*
 * Splits SQL Server text into typed tokens that follow one another without gaps, so their texts
 * concatenated give back the input exactly. Whitespace and comments stay as tokens, for callers to
 * skip or keep. Each position is classified by its first character, in order: space, comment,
 * string, bracket or quoted name, number, word, punctuation, operator, and finally a one-character
 * Other. An unclosed string, name or block comment runs to the end of the text.
 */
#include "SqlTokenizer.h"

// Only Word tokens match, ignoring letter case, so a bracketed [END] never matches "END".
bool SqlToken::isWord(const char *upperCaseWord) const
{
    return type == Word && text.compare(QLatin1String(upperCaseWord), Qt::CaseInsensitive) == 0;
}

namespace {

bool isWordStart(QChar c)
{
    // Because "@" and "#" start words, variables (@v) and temporary tables (#t) are single Word
    // tokens.
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Index just past a quoted piece that opened at `from` with `close` as closing character; a doubled
// closing character stands for itself. An unclosed piece runs to the end of the text.
qsizetype skipQuoted(const QString &s, qsizetype from, QChar close)
{
    // For example, 'it''s' is one token that ends after its last quote.
    qsizetype i = from + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// Reads hexadecimal "0x..." or a decimal with an optional fraction and exponent. The exponent is
// taken only when digits follow it: "1.5e+3" is one number, but in "1e" the "e" is left to become
// a word.
qsizetype skipNumber(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    if (s[i] == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        i += 2;
        while (i < n && (s[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[i])))
            ++i;
        return i;
    }
    while (i < n && s[i].isDigit())
        ++i;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i].isDigit())
            ++i;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && s[j].isDigit()) {
            while (j < n && s[j].isDigit())
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

// Each branch sets the token's end, and a character no branch claims becomes a one-character Other
// token.
QList<SqlToken> SqlTokenizer::tokenize(const QString &s)
{
    QList<SqlToken> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        SqlToken::Type type = SqlToken::Other;
        qsizetype end = i + 1;
        if (c.isSpace()) {
            type = SqlToken::Whitespace;
            while (end < n && s[end].isSpace())
                ++end;
        } else if (c == u'-' && next == u'-') {
            type = SqlToken::Comment;
            // A "--" comment stops before the line break, or at the end of the text.
            end = s.indexOf(u'\n', i);
            end = end < 0 ? n : end; // the line break stays whitespace
        } else if (c == u'/' && next == u'*') {
            type = SqlToken::Comment;
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            type = SqlToken::Text;
            end = skipQuoted(s, i, u'\'');
        } else if ((c == u'N' || c == u'n') && next == u'\'') {
            type = SqlToken::Text;
            end = skipQuoted(s, i + 1, u'\'');
        } else if (c == u'[') {
            type = SqlToken::BracketName;
            end = skipQuoted(s, i, u']');
        } else if (c == u'"') {
            type = SqlToken::QuotedName;
            end = skipQuoted(s, i, u'"');
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            type = SqlToken::Number;
            end = skipNumber(s, i);
        } else if (isWordStart(c)) {
            type = SqlToken::Word;
            while (end < n && isWordPart(s[end]))
                ++end;
        } else if (c == u'(') {
            type = SqlToken::OpenParen;
        } else if (c == u')') {
            type = SqlToken::CloseParen;
        } else if (c == u',') {
            type = SqlToken::Comma;
        } else if (c == u'.') {
            type = SqlToken::Dot;
        } else if (c == u';') {
            type = SqlToken::Semicolon;
        } else if (QStringLiteral("+-*/%=<>!&|^~").contains(c)) {
            type = SqlToken::Operator;
            static const QStringList pairs = {
                QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!="),
                QStringLiteral("!<"), QStringLiteral("!>"), QStringLiteral("||")};
            if (i + 1 < n && pairs.contains(s.mid(i, 2)))
                end = i + 2;
        }
        tokens.append({type, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}
