/*
 * Entry points of the PostgreSQL dialect. One statement is tokenized and handed to
 * PostgresTranslator, a script goes through SqlBatch with that same translator, and catalogName
 * normalizes a written name.
 */
#include "PostgresDialect.h"

#include "PostgresTranslator.h"

namespace PostgresDialect {

QString translate(const QString &sqlServerStatement)
{
    return PostgresTranslator::translate(SqlTokenizer::tokenize(sqlServerStatement));
}

QList<SqlBatchStatement> translateBatch(const QString &sqlServerText)
{
    return SqlBatch::translate(sqlServerText, &PostgresTranslator::translate);
}

QString catalogName(const QString &name)
{
    // Brackets are stripped before the dbo. prefix, so [dbo.Orders] and dbo.Orders both give
    // orders, while dbo.[Orders] gives [orders].
    QString n = name.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n = n.mid(4);
    return n.toLower();
}

} // namespace PostgresDialect
