/*
 * Cuts a token stream into statements, since SQL Server scripts may leave out semicolons. A
 * statement ends at a top-level semicolon outside BEGIN...END, at a line holding GO, or where a
 * statement keyword at parenthesis depth zero cannot continue the current statement. continues()
 * makes that decision from the Statement record: its first keyword, the keyword an IF guards, and
 * flags for a SELECT, SET or DROP already seen. The CASE and BEGIN depths keep an END, and any
 * keyword inside a block, from closing the statement. Trivia tokens stay in the pieces.
 */
#include "SqlBatchSplitter.h"

#include <QSet>

namespace {

const QSet<QString> &statementKeywords()
{
    static const QSet<QString> words = {
        u"INSERT"_qs,  u"UPDATE"_qs, u"DELETE"_qs,   u"SELECT"_qs,   u"CREATE"_qs, u"DROP"_qs,    u"ALTER"_qs,
        u"BEGIN"_qs,   u"COMMIT"_qs, u"ROLLBACK"_qs, u"SET"_qs,      u"IF"_qs,     u"DECLARE"_qs, u"EXEC"_qs,
        u"EXECUTE"_qs, u"PRINT"_qs,  u"GRANT"_qs,    u"TRUNCATE"_qs, u"USE"_qs,    u"SAVE"_qs};
    return words;
}

bool hasLineBreak(const SqlToken &token)
{
    return token.type == SqlToken::Whitespace && token.text.contains(u'\n');
}

// A line holding only "GO" (maybe with a repeat count, which we do not honour).
bool isGoLine(const QList<SqlToken> &tokens, qsizetype i)
{
    if (!tokens[i].isWord("GO"))
        return false;
    // GO must start the text or follow a line break; GO 5 and GO followed by a comment both
    // qualify.
    if (i > 0 && !hasLineBreak(tokens[i - 1]))
        return false;
    qsizetype k = i + 1;
    if (k < tokens.size() && tokens[k].type == SqlToken::Whitespace && !hasLineBreak(tokens[k]))
        ++k;
    if (k < tokens.size() && tokens[k].type == SqlToken::Number)
        ++k;
    if (k < tokens.size() && tokens[k].type == SqlToken::Whitespace && !hasLineBreak(tokens[k]))
        ++k;
    return k >= tokens.size() || hasLineBreak(tokens[k]) || tokens[k].type == SqlToken::Comment;
}

bool beginsTransaction(const QList<SqlToken> &tokens, qsizetype beginIndex)
{
    for (qsizetype k = beginIndex + 1; k < tokens.size(); ++k) {
        if (tokens[k].isTrivia())
            continue;
        // DISTRIBUTED counts too, so BEGIN DISTRIBUTED TRANSACTION opens no BEGIN...END block.
        return tokens[k].isWord("TRAN") || tokens[k].isWord("TRANS") || tokens[k].isWord("TRANSACTION") ||
               tokens[k].isWord("DISTRIBUTED");
    }
    return false;
}

// What is known of the statement being collected.
struct Statement
{
    QList<SqlToken> tokens;
    QString lead;     // its first keyword
    QString bodyLead; // for IF: the first keyword of the statement it guards
    bool bodyStarted = false;
    // Set once a SELECT, VALUES, or EXEC after INSERT belongs to the statement; the next such
    // keyword then starts a new statement.
    bool sawSelect = false;
    bool sawSet = false;
    bool sawDrop = false;
    int blockDepth = 0; // BEGIN ... END
    // Counts CASE...END, so an END that closes a CASE does not close a BEGIN block.
    int caseDepth = 0;

    // A piece holding only whitespace and comments counts as empty and is never emitted.
    bool isEmpty() const
    {
        for (const SqlToken &t : tokens) {
            if (!t.isTrivia())
                return false;
        }
        return true;
    }
    QString effectiveLead() const { return lead == u"IF" ? bodyLead : lead; }
};

// Whether the keyword `word` (upper case) at the top level continues `s` instead of starting a
// statement. `previous` is the upper-case text of the previous meaningful token.
bool continues(Statement &s, const QString &word, const QString &previous, bool transactionBegin)
{
    static const QSet<QString> afterEvent = {u"ON"_qs,      u"AFTER"_qs, u"FOR"_qs, u"OF"_qs,
                                             u"INSTEAD"_qs, u","_qs,     u"THEN"_qs};
    // Inside BEGIN...END every keyword belongs to the block.
    if (s.blockDepth > 0)
        return true;
    // The first keyword after IF's condition is the guarded statement; a condition's own SELECT
    // sits in parentheses and never reaches here.
    if (s.lead == u"IF" && !s.bodyStarted) {
        if (word == u"BEGIN" && !transactionBegin)
            s.blockDepth = 1;
        s.bodyStarted = true;
        s.bodyLead = word;
        s.sawSelect = word == u"SELECT";
        return true;
    }
    const QString lead = s.effectiveLead();
    if (lead == u"SET")
        return false; // SET NOCOUNT ON INSERT ...: that ON is not ON DELETE's
    if (word == u"IF") {
        // DROP TABLE IF EXISTS t, CREATE TABLE IF NOT EXISTS t: that IF is the statement's own.
        static const QSet<QString> objects = {u"TABLE"_qs,     u"VIEW"_qs,    u"INDEX"_qs,    u"TRIGGER"_qs,
                                              u"PROCEDURE"_qs, u"PROC"_qs,    u"FUNCTION"_qs, u"SCHEMA"_qs,
                                              u"SEQUENCE"_qs,  u"SYNONYM"_qs, u"TYPE"_qs,     u"DATABASE"_qs};
        // DROP TABLE IF EXISTS t continues, because the previous word is TABLE; IF after anything
        // else starts a new statement.
        return (lead == u"DROP" || lead == u"CREATE") && objects.contains(previous);
    }
    if (word == u"SELECT") {
        if (previous == u"UNION" || previous == u"ALL" || previous == u"EXCEPT" || previous == u"INTERSECT")
            return true;
        static const QSet<QString> takingSelect = {u"INSERT"_qs, u"CREATE"_qs, u"WITH"_qs, u"DECLARE"_qs,
                                                   u"ALTER"_qs};
        // INSERT INTO t SELECT ... takes one SELECT; a second top-level SELECT starts a new
        // statement.
        if (takingSelect.contains(lead) && !s.sawSelect) {
            s.sawSelect = true;
            return true;
        }
        return false;
    }
    if (word == u"EXEC" || word == u"EXECUTE") {
        if (lead == u"INSERT" && !s.sawSelect) {
            s.sawSelect = true;
            return true;
        }
        return false;
    }
    if (word == u"INSERT" || word == u"UPDATE" || word == u"DELETE")
        return afterEvent.contains(previous);
    if (word == u"SET") {
        if (lead == u"UPDATE" && !s.sawSet) {
            s.sawSet = true;
            return true;
        }
        // ON DELETE SET NULL and ON UPDATE SET DEFAULT of a foreign key.
        return previous == u"DELETE" || previous == u"UPDATE";
    }
    // CREATE OR ALTER.
    if (word == u"ALTER")
        return previous == u"OR";
    if (word == u"DROP" && lead == u"ALTER" && !s.sawDrop) {
        s.sawDrop = true; // ALTER TABLE t DROP COLUMN c
        return true;
    }
    return false;
}

} // namespace

QList<QList<SqlToken>> SqlBatchSplitter::split(const QList<SqlToken> &tokens)
{
    QList<QList<SqlToken>> statements;
    Statement current;
    // Parenthesis depth; a close without an open is ignored so the depth never goes negative.
    int depth = 0;
    QString previous;

    auto finish = [&] {
        if (!current.isEmpty())
            statements.append(current.tokens);
        current = Statement();
        // Cleared so continues() never compares a new statement's first keyword with the last word
        // of the statement before it.
        previous.clear();
    };

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens[i];
        if (token.type == SqlToken::OpenParen)
            ++depth;
        else if (token.type == SqlToken::CloseParen && depth > 0)
            --depth;
        // Semicolons inside a BEGIN...END block do not split it.
        if (depth == 0 && token.type == SqlToken::Semicolon && current.blockDepth == 0) {
            finish();
            continue;
        }
        if (isGoLine(tokens, i)) {
            finish();
            // A batch with unbalanced parentheses does not carry its depth into the next batch.
            depth = 0;
            while (i + 1 < tokens.size() && !hasLineBreak(tokens[i + 1]))
                ++i; // the repeat count and the rest of the line
            continue;
        }
        // A word after a dot is part of a qualified name (t.Update), not a keyword.
        if (depth == 0 && token.type == SqlToken::Word && previous != u".") {
            const QString word = token.text.toUpper();
            if (word == u"CASE") {
                ++current.caseDepth;
            } else if (word == u"END") {
                // An END closes an open CASE before it closes a block.
                if (current.caseDepth > 0)
                    --current.caseDepth;
                else if (current.blockDepth > 0)
                    --current.blockDepth;
            } else if (statementKeywords().contains(word)) {
                // BEGIN TRAN starts a statement but opens no block, so later semicolons still
                // split.
                const bool transactionBegin = word == u"BEGIN" && beginsTransaction(tokens, i);
                if (current.isEmpty()) {
                    current.lead = word;
                    current.sawSelect = word == u"SELECT";
                    if (word == u"BEGIN" && !transactionBegin)
                        current.blockDepth = 1;
                } else if (current.blockDepth > 0 && word == u"BEGIN" && !transactionBegin) {
                    // A nested BEGIN inside a block deepens it and starts nothing.
                    ++current.blockDepth;
                } else if (!continues(current, word, previous, transactionBegin)) {
                    finish();
                    current.lead = word;
                    current.sawSelect = word == u"SELECT";
                    if (word == u"BEGIN" && !transactionBegin)
                        current.blockDepth = 1;
                }
            } else if (word == u"VALUES") {
                current.sawSelect = true; // INSERT ... VALUES takes no SELECT after it
            } else if (word == u"ELSE" && current.lead == u"IF" && current.blockDepth == 0 &&
                       current.caseDepth == 0) {
                current.bodyStarted = false; // the statement after ELSE belongs to the IF too
            }
        }
        current.tokens.append(token);
        // previous holds an upper-case word or punctuation such as "," or ".", as continues() and
        // the dot check above compare it.
        if (!token.isTrivia())
            previous = token.type == SqlToken::Word ? token.text.toUpper() : token.text;
    }
    finish();
    return statements;
}
