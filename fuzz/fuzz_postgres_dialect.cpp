// The PostgreSQL dialect: any text translates; quoted texts come out unchanged (but a column alias,
// which PostgreSQL writes as a name) and bracketed names come out as names (folded to lower case).
#include "DialectChecks.h"
#include "PostgresDialect.h"
#include "ProviderFailure.h"

using namespace DialectChecks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 32768) // room for deep nests: 10,000 parentheses are 20,000 bytes
        return 0;
    const QList<SqlToken> tokens = tokenizeWhole(data, size);
    const QString sql = text(tokens);
    QString one;
    QList<SqlBatchStatement> batch;
    try {
        one = PostgresDialect::translate(sql);
        batch = PostgresDialect::translateBatch(sql);
    } catch (const ProviderFailure &f) {
        // A refusal is an answer: too deep a nest (191) or a construct that cannot be faithful (102).
        FUZZ_CHECK(f.error().nativeError == 191 || f.error().nativeError == 102, "only clear refusals");
        // (An unclosed text or comment may close elsewhere once a statement is rewritten.)
        FUZZ_CHECK(f.error().nativeError != 191 || tooDeep(tokens) || leftOpen(tokens),
                   "191 only past the nesting bound");
        return 0;
    }
    (void)PostgresDialect::catalogName(sql);
    if (leftOpen(tokens) || dropsOnPurpose(tokens))
        return 0;
    checkTexts(tokens, one, true, true);
    checkNames(tokens, one, true);
    if (!hasSet(tokens)) {
        QString all;
        for (const auto &s : batch)
            all += s.sql + QLatin1Char('\n');
        checkTexts(tokens, all, true, true);
    }
    return 0;
}
