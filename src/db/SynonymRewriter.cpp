#include "SynonymRewriter.h"

#include "DbText.h"

namespace {

struct Family {
    const char *base;
    const char *synonym;
    int contexts; // 5 or 6: how many of the contexts below apply
};

// The characters a name must stand between to be rewritten.
struct Context {
    const char *before;
    const char *after;
};

constexpr Context Contexts[] = {{" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."}, {"{", "."}};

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

QString apply(QString sql, const Family &family)
{
    for (int i = 0; i < family.contexts; ++i) {
        const QString before = QLatin1String(Contexts[i].before);
        const QString after = QLatin1String(Contexts[i].after);
        sql = DbText::replaceAll(sql, before + QLatin1String(family.base) + after,
                                 before + QLatin1String(family.synonym) + after);
    }
    return sql;
}

} // namespace

namespace SynonymRewriter {

QString rewrite(const QString &sql, bool esAdmin, bool confidencialidad)
{
    if (esAdmin)
        return DbText::removeAdminMarker(sql);
    if (DbText::has(sql, QStringLiteral("MV_ASIENTOS")) && !confidencialidad)
        return DbText::removeAdminMarker(sql);
    QString t = apply(sql, Accounts);
    t = DbText::replaceAll(t, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    // The suite's stock-report programs skip the deposits and families rules; this program never
    // runs under their names, so every family applies here.
    for (const Family &family : Others)
        t = apply(t, family);
    return DbText::removeAdminMarker(t);
}

} // namespace SynonymRewriter
