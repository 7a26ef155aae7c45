/*
 * Translates SQL Server text into SQLite's dialect, one statement at a time or as a batch that
 * SqlBatch splits. With column types, the batch threads one SqlScriptColumnTypes through every
 * statement, so each sees the script's earlier tables.
 */
#include "SqliteDialect.h"

#include "SqliteTranslator.h"

namespace SqliteDialect {

QString translate(const QString &sqlServerStatement, const SqlColumnTypes *types)
{
    return SqliteTranslator::translate(SqlTokenizer::tokenize(sqlServerStatement), types);
}

QList<Statement> translateBatch(const QString &sqlServerText, const SqlColumnTypes *types)
{
    if (!types)
        return SqlBatch::translate(
            sqlServerText, [](const QList<SqlToken> &tokens) { return SqliteTranslator::translate(tokens); });
    // The script's own CREATE TABLE statements are known to the statements after them.
    SqlScriptColumnTypes script(types);
    return SqlBatch::translate(sqlServerText, [&script](const QList<SqlToken> &tokens) {
        const QString text = SqliteTranslator::translate(tokens, &script);
        // Learned only after its own translation, so a CREATE TABLE informs the statements that
        // follow it, not itself.
        script.learn(tokens);
        return text;
    });
}

} // namespace SqliteDialect
