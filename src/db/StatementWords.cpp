/*
 * Answers questions about a statement using the tokens from SqlTokenizer, testing only tokens of
 * type Word. anyWord tokenizes once per call and stops at the first word that passes its test.
 * withoutAdminMarker rebuilds the statement from every token's text, so only the marker prefixes
 * change.
 */
#include "StatementWords.h"

#include "SqlTokenizer.h"

namespace {

const QString Marker = QStringLiteral("@Admin_");

template <class Test> bool anyWord(const QString &sql, Test test)
{
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    for (const SqlToken &t : tokens)
        if (t.type == SqlToken::Word && test(t))
            return true;
    return false;
}

} // namespace

namespace StatementWords {

bool hasWord(const QString &sql, const QString &word)
{
    return anyWord(sql, [&](const SqlToken &t) { return t.text.compare(word, Qt::CaseInsensitive) == 0; });
}

bool hasWordContaining(const QString &sql, const QString &part)
{
    return anyWord(sql, [&](const SqlToken &t) { return t.text.contains(part, Qt::CaseInsensitive); });
}

bool isTransactionCommand(const QString &sql)
{
    return anyWord(sql, [](const SqlToken &t) {
        return t.isWord("TRAN") || t.isWord("TRANS") || t.isWord("TRANSACTION") || t.isWord("COMMIT") ||
               t.isWord("ROLLBACK");
    });
}

bool hasAdminMarker(const QString &sql)
{
    return anyWord(sql, [](const SqlToken &t) { return t.text.startsWith(Marker, Qt::CaseInsensitive); });
}

QString withoutAdminMarker(const QString &sql)
{
    // A quick check before tokenizing: text without the marker is returned unchanged.
    if (!sql.contains(Marker, Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(sql.size());
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    for (const SqlToken &t : tokens) {
        // Only the marker prefix of a marked word is cut, so "@Admin_MV_ASIENTOS" becomes
        // "MV_ASIENTOS"; every other token is copied as written.
        if (t.type == SqlToken::Word && t.text.startsWith(Marker, Qt::CaseInsensitive))
            out += QStringView(t.text).mid(Marker.size());
        else
            out += t.text;
    }
    return out;
}

} // namespace StatementWords
