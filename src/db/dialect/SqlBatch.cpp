/*
 * Turns a SQL Server script into the list of statements a provider runs. Tokens are first checked
 * for nesting, then cut into pieces by SqlBatchSplitter; empty pieces and session switches are
 * dropped. Transaction statements are reduced to their kind, with no text. Every other piece is
 * translated, and a piece starting with IF goes through SqlConditional's rewrite first.
 */
#include "SqlBatch.h"

#include "SqlBatchSplitter.h"
#include "SqlConditional.h"
#include "SqlRefusal.h"

namespace {

QList<SqlToken> significant(const QList<SqlToken> &tokens)
{
    QList<SqlToken> result;
    for (const SqlToken &token : tokens) {
        if (!token.isTrivia())
            result.append(token);
    }
    return result;
}

bool isTransactionWord(const SqlToken &token)
{
    return token.isWord("TRAN") || token.isWord("TRANS") || token.isWord("TRANSACTION") ||
           token.isWord("WORK");
}

// BEGIN TRAN[S[ACTION]] [name], COMMIT [TRAN...] [name], ROLLBACK [TRAN...] [name].
SqlBatchStatement::Kind transactionKind(const QList<SqlToken> &words)
{
    using Kind = SqlBatchStatement::Kind;
    // Longer word lists, such as BEGIN TRY or ROLLBACK with more words, stay ordinary SQL.
    if (words.isEmpty() || words.size() > 3)
        return Kind::Sql;
    // A third word counts only as a transaction name when it is a plain or bracketed word.
    const bool nameOnly =
        words.size() < 3 || words[2].type == SqlToken::Word || words[2].type == SqlToken::BracketName;
    if (words.first().isWord("BEGIN")) {
        if (words.size() >= 2 && isTransactionWord(words[1]) && nameOnly)
            return Kind::Begin;
        // BEGIN DISTRIBUTED TRANSACTION also becomes Begin, even without a name check.
        if (words.size() >= 3 && words[1].isWord("DISTRIBUTED") && isTransactionWord(words[2]))
            return Kind::Begin;
        return Kind::Sql;
    }
    const bool commit = words.first().isWord("COMMIT");
    if (!commit && !words.first().isWord("ROLLBACK"))
        return Kind::Sql;
    // COMMIT alone, COMMIT TRAN and COMMIT TRANSACTION t all become Commit; COMMIT followed by any
    // other word stays Sql.
    if (words.size() == 1 || (isTransactionWord(words[1]) && nameOnly))
        return commit ? Kind::Commit : Kind::Rollback;
    return Kind::Sql;
}

// Session switches (SET NOCOUNT ON, SET DATEFORMAT dmy, SET TRANSACTION ISOLATION LEVEL ...)
// belong to SQL Server; a SET of a @variable is a statement the engine must refuse.
bool isSessionSwitch(const QList<SqlToken> &words)
{
    // SET @x = 1 is kept as a statement; SET NOCOUNT ON is dropped.
    return words.size() >= 2 && words.first().isWord("SET") && words[1].type == SqlToken::Word &&
           !words[1].text.startsWith(u'@');
}

} // namespace

QList<SqlBatchStatement> SqlBatch::translate(const QString &sqlServerText, const Translator &translator)
{
    QList<SqlBatchStatement> statements;
    const QList<SqlToken> tokens = SqlTokenizer::tokenize(sqlServerText);
    SqlRefusal::checkNesting(tokens); // before anything works on the statements' levels
    const QList<QList<SqlToken>> pieces = SqlBatchSplitter::split(tokens);
    for (const QList<SqlToken> &piece : pieces) {
        const QList<SqlToken> words = significant(piece);
        if (words.isEmpty() || isSessionSwitch(words))
            continue;
        SqlBatchStatement statement;
        statement.kind = transactionKind(words);
        if (statement.kind == SqlBatchStatement::Sql) {
            // When the rewrite returns nothing, the original piece is translated as it stands.
            const QString guarded = words.first().isWord("IF") ? SqlConditional::rewrite(piece) : QString();
            statement.sql = guarded.isEmpty() ? translator(piece).trimmed()
                                              : translator(SqlTokenizer::tokenize(guarded)).trimmed();
        }
        statements.append(statement);
    }
    return statements;
}
