// The PostgreSQL dialect: any text translates; quoted texts come out unchanged (but a column alias,
// which PostgreSQL writes as a name) and bracketed names come out as names (folded to lower case).
#include "DialectChecks.h"
#include "PostgresDialect.h"

using namespace DialectChecks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QList<SqlToken> tokens = tokenizeWhole(data, size);
    const QString sql = text(tokens);
    const QString one = PostgresDialect::translate(sql);
    const auto batch = PostgresDialect::translateBatch(sql);
    (void)PostgresDialect::catalogName(sql);
    if (leftOpen(tokens) || dropsOnPurpose(tokens))
        return 0;
    checkTexts(tokens, one, true);
    checkNames(tokens, one, true);
    if (!hasSet(tokens)) {
        QString all;
        for (const auto &s : batch)
            all += s.sql + QLatin1Char('\n');
        checkTexts(tokens, all, true);
    }
    return 0;
}
