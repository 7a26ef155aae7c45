#include "SqlRefusal.h"

#include "AdoTypes.h"
#include "ProviderFailure.h"

namespace SqlRefusal {

namespace {

[[noreturn]] void raise(qint32 nativeError, const QString &description)
{
    ProviderError e;
    e.number = Ado::DB_E_ERRORSINCOMMAND;
    e.nativeError = nativeError;
    e.sqlState = u"42000"_qs;
    e.description = description;
    e.source = u"Traductor SQL"_qs;
    throw ProviderFailure(e);
}

} // namespace

void refuse(const QString &construct)
{
    raise(102,
          u"Sintaxis incorrecta: %1 no se puede ejecutar fielmente en este motor de base de datos."_qs.arg(
              construct));
}

void checkNesting(const QList<SqlToken> &tokens)
{
    // Parentheses and CASE ... END open levels; a ")" closes its "(" and any CASE left open inside.
    QList<bool> open; // true for "(", false for CASE
    for (const SqlToken &token : tokens) {
        if (token.type == SqlToken::OpenParen || token.isWord("CASE")) {
            open.append(token.type == SqlToken::OpenParen);
            if (open.size() > MaxNesting)
                raise(191,
                      u"Alguna parte de la instrucción SQL está anidada a demasiada profundidad (más de %1 "
                      "niveles). Vuelva a escribir la consulta o divídala en consultas más pequeñas."_qs.arg(
                          MaxNesting));
        } else if (token.type == SqlToken::CloseParen && open.contains(true)) {
            // A ")" without its "(" stays a token of its level (SqlNode), closing nothing.
            while (!open.last())
                open.removeLast();
            open.removeLast();
        } else if (token.isWord("END") && !open.isEmpty() && !open.last()) {
            open.removeLast();
        }
    }
}

} // namespace SqlRefusal
