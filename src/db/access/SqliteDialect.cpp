/*
 * Translates SQL Server text into SQLite's: one statement is tokenized for
 * SqliteTranslator::translate, and a batch goes to SqlBatch::translate with that translator.
 */
#include "SqliteDialect.h"

#include "SqliteTranslator.h"

namespace SqliteDialect {

QString translate(const QString &sqlServerStatement)
{
    return SqliteTranslator::translate(SqlTokenizer::tokenize(sqlServerStatement));
}

QList<Statement> translateBatch(const QString &sqlServerText)
{
    return SqlBatch::translate(sqlServerText, &SqliteTranslator::translate);
}

} // namespace SqliteDialect
