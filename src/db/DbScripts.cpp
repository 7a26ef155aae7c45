// The script runner of Oracle connections: a SQL Server script cut into statements, each one
// translated and run on its own, the transaction commands mapped onto the connection's.
#include "DB_Dll.h"

#include "DbText.h"
#include "OracleScript.h"

QString DB_Dll::FiltraSentencia(QString &Sentencia)
{
    Sentencia = OracleScript::filter(Sentencia);
    return Sentencia;
}

QString DB_Dll::EjecutaLoteSQL(QString &SentenciaSQL, qint64 &RecordsAffected)
{
    SentenciaSQL = OracleScript::normalise(SentenciaSQL);
    const QString whole = SentenciaSQL;
    bool inTransaction = false;
    try {
        // SentenciaSQL keeps what has not run yet, so a repeat after a reconnection resumes at the
        // statement that failed instead of running the earlier ones twice.
        while (const auto piece = OracleScript::next(SentenciaSQL)) {
            switch (piece->kind) {
            case OracleScript::Kind::Begin:
                gCnn().beginTrans();
                inTransaction = true;
                break;
            case OracleScript::Kind::Commit:
                gCnn().commitTrans();
                inTransaction = false;
                break;
            case OracleScript::Kind::Rollback:
                gCnn().rollbackTrans();
                inTransaction = false;
                break;
            case OracleScript::Kind::Statement: {
                QString statement = ORACLE_Dicc(piece->text);
                FiltraSentencia(statement);
                if (!DbText::trimBlanks(statement).isEmpty()) {
                    qint64 rows = 0;
                    gCnn().execute(statement, &rows, -1);
                    RecordsAffected += rows;
                }
                break;
            }
            }
            SentenciaSQL = piece->rest;
        }
    } catch (...) {
        // A failed statement must not leave the script's earlier statements waiting in an open
        // transaction for whoever commits next: undo them, and keep the whole script (which then
        // holds "TRANS", so it is never repeated half-way).
        if (inTransaction) {
            try {
                gCnn().rollbackTrans();
            } catch (...) {
            }
            SentenciaSQL = whole;
        }
        throw;
    }
    const ErrorList &errors = gCnn().errors();
    if (errors.count() == 1 && errors.first().number == 265929)
        gCnn().errors().clear();
    return {};
}
