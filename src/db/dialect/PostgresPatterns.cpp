/*
 * Rewrites a translated level's items in place. LIKE patterns holding bracket classes become
 * anchored POSIX regular expressions, quoted texts beside comparison operators lose their trailing
 * blanks, and each ORDER BY key gets an explicit NULLS FIRST or NULLS LAST. The anonymous helpers
 * read and write single-quoted texts with doubled inner quotes, and match boundary keywords
 * without regard to case.
 */
#include "PostgresPatterns.h"

#include "SqliteTranslator.h"

#include <QSet>

namespace {

// The inside of a written text ('it''s' -> it's); empty when the item is no plain quoted text.
QString unquoted(const SqlItem &item, bool &ok)
{
    // 'it''s' gives it's with ok true; an item not marked literal, or one not wrapped in single
    // quotes, gives an empty string with ok false.
    const QString t = item.text.trimmed();
    ok = item.isLiteral && t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'');
    return ok ? t.mid(1, t.size() - 2).replace(u"''"_qs, u"'"_qs) : QString();
}

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u"'"_qs, u"''"_qs) + u'\'';
}

bool isWord(const SqlItem &item, const char *word)
{
    return item.kind == SqlItem::Boundary && item.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace PostgresPatterns {

QString regexOf(const QString &pattern, QChar escape)
{
    static const QString special = u".^$*+?()[]{}|\\"_qs;
    // Anchored at both ends, because LIKE must match the whole text: a_b% becomes ^a.b.*$ and 1.5
    // becomes ^1\.5$.
    QString out = u"^"_qs;
    const auto literal = [&](QChar c) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // An escape character makes the next character literal; an escape character at the very
        // end has nothing to protect and falls through to the cases below.
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            literal(pattern[++i]);
        } else if (c == u'%') {
            out += u".*"_qs;
        } else if (c == u'_') {
            out += u'.';
        } else if (c == u'[') {
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern[j] == u'^')
                ++j;
            // The search starts after the first member, so a ] right after [ or [^ is a member:
            // []] becomes the class []].
            const qsizetype close = pattern.indexOf(u']', j + 1);
            // An unclosed [ matches itself.
            if (close < 0) {
                literal(c);
                continue;
            }
            out += u'[';
            // Backslash and [ are escaped inside the class so PostgreSQL reads them as plain
            // members; ranges and a leading ^ pass through unchanged.
            for (qsizetype k = i + 1; k < close; ++k) {
                if (pattern[k] == u'\\')
                    out += u"\\\\"_qs;
                else if (pattern[k] == u'[')
                    out += u"\\["_qs;
                else
                    out += pattern[k];
            }
            out += u']';
            i = close;
        } else {
            literal(c);
        }
    }
    return out + u'$';
}

void classesAsExpression(QList<SqlItem> &items, qsizetype like, qsizetype notAt)
{
    const qsizetype patternAt = SqliteTranslator::significantItem(items, like, 1);
    if (patternAt < 0)
        return;
    bool ok = false;
    const QString pattern = unquoted(items[patternAt], ok);
    // Patterns that are not written texts, or that have no class, stay with ILIKE.
    if (!ok || !pattern.contains(u'['))
        return;
    QChar escape;
    const qsizetype escapeWord = SqliteTranslator::significantItem(items, patternAt, 1);
    qsizetype escapeAt = -1;
    if (escapeWord >= 0 && isWord(items[escapeWord], "ESCAPE")) {
        escapeAt = SqliteTranslator::significantItem(items, escapeWord, 1);
        bool written = false;
        const QString e = escapeAt < 0 ? QString() : unquoted(items[escapeAt], written);
        if (!written || e.size() != 1)
            return; // left to ILIKE, which refuses what it cannot read
        escape = e[0];
        // The ESCAPE clause is folded into the regular expression, so its word and character are
        // removed from the statement.
        items[escapeWord].text.clear();
        items[escapeAt].text.clear();
        items[escapeAt].kind = SqlItem::Trivia;
    }
    // The negation moves into the operator (!~*), so the NOT item is emptied, together with the
    // blank that followed it.
    items[like].text = notAt >= 0 ? u"!~*"_qs : u"~*"_qs;
    if (notAt >= 0) {
        items[notAt].text.clear();
        if (notAt + 1 < like && items[notAt + 1].kind == SqlItem::Trivia)
            items[notAt + 1].text.clear();
    }
    items[patternAt].text = quoted(regexOf(pattern, escape));
    // No longer marked literal, so later passes that look for literal texts, such as
    // trimComparedTexts, leave the regular expression alone.
    items[patternAt].isLiteral = false;
}

void trimComparedTexts(QList<SqlItem> &items)
{
    static const QSet<QString> comparisons = {u"="_qs, u"<>"_qs, u"!="_qs, u"<"_qs,
                                              u">"_qs, u"<="_qs, u">="_qs};
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isLiteral)
            continue;
        // The operator may stand on either side: both name = 'ab  ' and 'ab  ' <> name lose the
        // two trailing blanks.
        for (const int step : {-1, 1}) {
            const qsizetype op = SqliteTranslator::significantItem(items, i, step);
            if (op < 0 || items[op].kind != SqlItem::Boundary || !comparisons.contains(items[op].text))
                continue;
            bool ok = false;
            QString inner = unquoted(items[i], ok);
            qsizetype n = inner.size();
            while (n > 0 && inner[n - 1] == u' ')
                --n;
            if (ok && n < inner.size()) {
                // lead keeps whatever precedes the opening quote, such as the blank PostgresParts
                // puts before a former N'...' text.
                const QString lead = items[i].text.left(items[i].text.indexOf(u'\''));
                items[i].text = lead + quoted(inner.left(n));
            }
            // Only the first side found with a comparison operator is examined, even when the
            // literal needed no change.
            break;
        }
    }
}

// ORDER BY a, b DESC becomes ORDER BY a NULLS FIRST, b DESC NULLS LAST: the last significant item
// of each key receives the suffix.
void nullsAsLowest(QList<SqlItem> &items)
{
    static const char *const ends[] = {"OFFSET", "FOR", "OPTION", "UNION", "EXCEPT", "INTERSECT", "LIMIT"};
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!isWord(items[i], "ORDER"))
            continue;
        const qsizetype by = SqliteTranslator::significantItem(items, i, 1);
        if (by < 0 || !isWord(items[by], "BY"))
            continue;
        qsizetype last = -1;
        const auto closeItem = [&] {
            if (last < 0)
                return;
            if (isWord(items[last], "DESC"))
                items[last].text += u" NULLS LAST"_qs;
            else
                items[last].text += u" NULLS FIRST"_qs;
            last = -1;
        };
        qsizetype k = by + 1;
        for (; k < items.size(); ++k) {
            const SqlItem &item = items[k];
            if (item.kind == SqlItem::Trivia)
                continue;
            // The key list ends at a semicolon or at a word that starts a following clause or a
            // set operation.
            bool end = item.text == u";";
            for (const char *w : ends)
                end = end || isWord(item, w);
            if (end)
                break;
            if (item.kind == SqlItem::Boundary && item.text == u",") {
                closeItem();
                continue;
            }
            last = k;
        }
        closeItem();
        // Scanning resumes after the list, so its keys are not examined again.
        i = k;
    }
}

} // namespace PostgresPatterns
