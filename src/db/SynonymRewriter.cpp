#include "SynonymRewriter.h"

#include "DbText.h"
#include "SqlTokenizer.h"
#include "StatementWords.h"

namespace {

struct Family
{
    const char *base;
    const char *synonym;
    int contexts; // 5 or 6: how many of the contexts below apply
};

// The characters a name must stand between to be rewritten.
struct Context
{
    char before;
    char after;
};

constexpr Context Contexts[] = {{' ', ' '}, {'(', ' '}, {' ', '.'}, {'(', '.'}, {',', '.'}, {'{', '.'}};

constexpr Family Accounts{"MA_CUENTAS", "SS_MA_CUENTAS", 6};
constexpr Family Others[] = {
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", 5},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", 5},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", 5},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", 5},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", 5},
    // The synonym of the cost-centre journal is spelled with an underscore its base name lacks.
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", 5},
};

// Only a name of the statement itself is rewritten, never one inside a quoted text, a bracketed
// name or a comment; it must stand between the characters of one of the family's contexts.
bool inContext(const QList<SqlToken> &tokens, qsizetype i, const Family &family)
{
    if (i == 0 || i + 1 >= tokens.size())
        return false;
    const QString &prev = tokens[i - 1].text;
    const QString &next = tokens[i + 1].text;
    if (prev.isEmpty() || next.isEmpty())
        return false;
    for (int c = 0; c < family.contexts; ++c)
        if (prev.back() == QLatin1Char(Contexts[c].before) && next.front() == QLatin1Char(Contexts[c].after))
            return true;
    return false;
}

QString apply(const QString &sql, const Family &family)
{
    QList<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    bool changed = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isWord(family.base) && inContext(tokens, i, family)) {
            tokens[i].text = QLatin1String(family.synonym);
            changed = true;
        }
    }
    if (!changed)
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    for (const SqlToken &t : std::as_const(tokens))
        out += t.text;
    return out;
}

} // namespace

namespace SynonymRewriter {

QString rewrite(const QString &sql, bool esAdmin, bool confidencialidad)
{
    if (esAdmin)
        return DbText::removeAdminMarker(sql);
    if (StatementWords::hasWordContaining(sql, QStringLiteral("MV_ASIENTOS")) && !confidencialidad)
        return DbText::removeAdminMarker(sql);
    // A marked name ("@Admin_MA_CUENTAS") is one word of its own, so no family rewrites it and the
    // marker's removal at the end leaves the base name.
    QString t = apply(sql, Accounts);
    // The suite's stock-report programs skip the deposits and families rules; this program never
    // runs under their names, so every family applies here.
    for (const Family &family : Others)
        t = apply(t, family);
    return DbText::removeAdminMarker(t);
}

} // namespace SynonymRewriter
