// The SQLite dialect: any text translates; quoted texts come out unchanged and bracketed names
// come out as names.
#include "DialectChecks.h"
#include "ProviderFailure.h"
#include "SqliteDialect.h"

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
        one = SqliteDialect::translate(sql);
        batch = SqliteDialect::translateBatch(sql);
    } catch (const ProviderFailure &f) {
        // A refusal is an answer: too deep a nest (191) or a construct that cannot be faithful (102).
        FUZZ_CHECK(f.error().nativeError == 191 || f.error().nativeError == 102, "only clear refusals");
        // (An unclosed text or comment may close elsewhere once a statement is rewritten.)
        FUZZ_CHECK(f.error().nativeError != 191 || tooDeep(tokens) || leftOpen(tokens),
                   "191 only past the nesting bound");
        return 0;
    }
    if (leftOpen(tokens) || dropsOnPurpose(tokens))
        return 0;
    checkTexts(tokens, one);
    checkNames(tokens, one);
    if (!hasSet(tokens)) {
        QString all;
        for (const auto &s : batch)
            all += s.sql + QLatin1Char('\n');
        checkTexts(tokens, all);
    }
    return 0;
}
