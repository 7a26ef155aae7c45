// Oracle dialect and confidential synonyms, as the database object applies them.
#include "DB_Dll.h"

#include "DbText.h"
#include "OracleDialect.h"
#include "SynonymRewriter.h"

QString DB_Dll::ORACLE_Dicc(const QString &Valor) const
{
    if (!isOracle())
        return Valor;
    return OracleDialect::translate(Valor);
}

QString TraduceTopOracle(const QString &SQL, const DB_Dll &db)
{
    if (!db.isOracle())
        return SQL;
    return OracleDialect::translateTop(SQL);
}

QString DB_Dll::SS_TSinonimos(const QString &SQL) const
{
    return SynonymRewriter::rewrite(SQL, gEsAdmin, m_confidencialidad);
}
