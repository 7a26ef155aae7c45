#pragma once

// The properties every dialect translator keeps: quoted texts come out unchanged, and bracketed
// names come out as names.
#include "FuzzCheck.h"
#include "SqlRefusal.h"
#include "SqlTokenizer.h"

#include <QHash>
#include <QSet>

namespace DialectChecks {

// Whether a quoted token ends at its closing character (a doubled one stands for itself).
inline bool closed(const SqlToken &t, QChar close)
{
    const QString &s = t.text;
    qsizetype i = s.startsWith(u'N') || s.startsWith(u'n') ? 2 : 1;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i == s.size() - 1;
        }
        ++i;
    }
    return false;
}

// Text joined after an unclosed quote, comment or parenthesis ends up inside it; such a statement
// is refused by the engine either way, so the properties are not looked at.
inline bool leftOpen(const QList<SqlToken> &tokens)
{
    int depth = 0;
    for (const SqlToken &t : tokens) {
        depth += t.type == SqlToken::OpenParen ? 1 : t.type == SqlToken::CloseParen && depth > 0 ? -1 : 0;
        if ((t.type == SqlToken::Text && !closed(t, u'\'')) ||
            (t.type == SqlToken::BracketName && !closed(t, u']')) ||
            (t.type == SqlToken::QuotedName && !closed(t, u'"')) ||
            (t.type == SqlToken::Comment && t.text.startsWith(u"/*") &&
             !(t.text.size() >= 4 && t.text.endsWith(u"*/"))))
            return true;
    }
    return depth > 0;
}

// Table hints (and whatever they hold) are dropped on purpose, and so are a CONVERT's style for a
// type that has none and whatever follows the part word of a date function; the type of a CAST or
// CONVERT is passed on as written, brackets included. Such statements are not looked at.
inline bool dropsOnPurpose(const QList<SqlToken> &tokens)
{
    static const QSet<QString> words = {u"WITH"_qs,
                                        u"NOLOCK"_qs,
                                        u"READUNCOMMITTED"_qs,
                                        u"UPDLOCK"_qs,
                                        u"ROWLOCK"_qs,
                                        u"HOLDLOCK"_qs,
                                        u"READPAST"_qs,
                                        u"TABLOCK"_qs,
                                        u"TABLOCKX"_qs,
                                        u"PAGLOCK"_qs,
                                        u"XLOCK"_qs,
                                        u"SERIALIZABLE"_qs,
                                        u"REPEATABLEREAD"_qs,
                                        u"READCOMMITTED"_qs,
                                        u"READCOMMITTEDLOCK"_qs,
                                        u"NOWAIT"_qs,
                                        u"INDEX"_qs,
                                        u"FORCESEEK"_qs,
                                        u"FORCESCAN"_qs,
                                        u"NOEXPAND"_qs,
                                        u"KEEPIDENTITY"_qs,
                                        u"KEEPDEFAULTS"_qs,
                                        u"IGNORE_CONSTRAINTS"_qs,
                                        u"IGNORE_TRIGGERS"_qs,
                                        u"SNAPSHOT"_qs,
                                        u"FASTFIRSTROW"_qs,
                                        u"CONVERT"_qs,
                                        u"CAST"_qs,
                                        u"DATEADD"_qs,
                                        u"DATEDIFF"_qs,
                                        u"DATEPART"_qs,
                                        u"DATENAME"_qs};
    for (const SqlToken &t : tokens) {
        if (t.type == SqlToken::Word && words.contains(t.text.toUpper()))
            return true;
    }
    return false;
}

inline bool afterAs(const QList<SqlToken> &tokens, qsizetype i)
{
    for (qsizetype k = i - 1; k >= 0; --k) {
        if (!tokens[k].isTrivia())
            return tokens[k].isWord("AS");
    }
    return false;
}

// A text right before "=" may be a column alias of SQL Server's form 'alias' = expression.
inline bool beforeEquals(const QList<SqlToken> &tokens, qsizetype i)
{
    for (qsizetype k = i + 1; k < tokens.size(); ++k) {
        if (!tokens[k].isTrivia())
            return tokens[k].type == SqlToken::Operator && tokens[k].text == u"=";
    }
    return false;
}

inline QString textOf(const SqlToken &t)
{
    return t.text.startsWith(u'\'') ? t.text : t.text.mid(1);
}

// Every quoted text of the input is a quoted text of the output, as often as in the input (a
// text right after AS, or before "=" in the form 'alias' = expression, is a column alias, which
// some engines write as a name: left out when `aliasesAsNames`).
// With `rewritesPatterns`, a text ending in a blank or holding "[" is left out too: such an engine
// drops blanks that cannot decide a comparison and writes a LIKE class as a regular expression.
inline void checkTexts(const QList<SqlToken> &input, const QString &output, bool aliasesAsNames = false,
                       bool rewritesPatterns = false)
{
    QHash<QString, int> wanted;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QString inner = textOf(input[i]);
        if (rewritesPatterns && (inner.contains(u'[') || inner.endsWith(u" '"_qs)))
            continue;
        if (input[i].type == SqlToken::Text &&
            !(aliasesAsNames && (afterAs(input, i) || beforeEquals(input, i))))
            ++wanted[textOf(input[i])];
    }
    for (const SqlToken &t : SqlTokenizer::tokenize(output)) {
        if (t.type == SqlToken::Text) {
            auto it = wanted.find(textOf(t));
            if (it != wanted.end() && --it.value() == 0)
                wanted.erase(it);
        }
    }
    FUZZ_CHECK(wanted.isEmpty(), "quoted texts come out unchanged");
}

// The name a bracketed or double-quoted name stands for.
inline QString nameOf(const SqlToken &t)
{
    const QChar close = t.type == SqlToken::BracketName ? u']' : u'"';
    QString inner = t.text.mid(1, t.text.size() - 2);
    return inner.replace(QString(2, close), QString(close));
}

// Every bracketed name of the input (but the owner [dbo]) is a double-quoted name of the output,
// with the same letters, or in any letter case when `anyCase`.
inline void checkNames(const QList<SqlToken> &input, const QString &output, bool anyCase = false)
{
    const auto key = [anyCase](const QString &name) { return anyCase ? name.toLower() : name; };
    QHash<QString, int> wanted;
    for (const SqlToken &t : input) {
        if (t.type == SqlToken::BracketName && t.text.compare(u"[dbo]"_qs, Qt::CaseInsensitive) != 0)
            ++wanted[key(nameOf(t))];
    }
    for (const SqlToken &t : SqlTokenizer::tokenize(output)) {
        if (t.type == SqlToken::QuotedName) {
            auto it = wanted.find(key(nameOf(t)));
            if (it != wanted.end() && --it.value() == 0)
                wanted.erase(it);
        }
    }
    FUZZ_CHECK(wanted.isEmpty(), "bracketed names come out as names");
}

// Whether parentheses and CASE nest past the translators' bound (counted without regard to how
// they pair: an upper limit of the real depth).
inline bool tooDeep(const QList<SqlToken> &tokens)
{
    int open = 0;
    for (const SqlToken &t : tokens) {
        if (t.type == SqlToken::OpenParen || t.isWord("CASE"))
            ++open;
        if (open > SqlRefusal::MaxNesting)
            return true;
    }
    return false;
}

inline QList<SqlToken> tokenizeWhole(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    QString joined;
    for (const SqlToken &t : tokens)
        joined += t.text;
    FUZZ_CHECK(joined == sql, "the tokens give back the text");
    return tokens;
}

inline QString text(const QList<SqlToken> &tokens)
{
    QString s;
    for (const SqlToken &t : tokens)
        s += t.text;
    return s;
}

// Session switches (SET ...) are dropped whole by a batch.
inline bool hasSet(const QList<SqlToken> &tokens)
{
    for (const SqlToken &t : tokens) {
        if (t.isWord("SET"))
            return true;
    }
    return false;
}

} // namespace DialectChecks
