/*
 * Builds the two statements LookupQuery.h declares by joining and substituting text, with
 * TkFunctions doing the quote escaping and the fitting of the code to its length.
 */
#include "LookupQuery.h"

#include "TkFunctions.h"

namespace LookupQuery {

QString columnsStatement(const QString &table)
{
    return QStringLiteral("select top 1 * from ") + table;
}

QString shortageStatement(const QDateTime &when, const QString &code, const QString &description,
                          const QString &user)
{
    // The code is fitted to 25 characters before it is escaped, so the quotes the escape doubles
    // do not count against those 25; style 120 of CONVERT reads the yyyy-MM-dd HH:mm:ss text
    // produced below.
    return QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values("
                          "CONVERT(DATETIME, '%1', 120),'%2','%3','%4')")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             TkFunctions::EscapeQuotes(TkFunctions::FitText(code, 25)),
             TkFunctions::EscapeQuotes(description), TkFunctions::EscapeQuotes(user));
}

} // namespace LookupQuery
