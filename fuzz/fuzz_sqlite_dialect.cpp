// The SQLite dialect: any text translates; quoted texts come out unchanged and bracketed names
// come out as names.
#include "DialectChecks.h"
#include "SqliteDialect.h"

using namespace DialectChecks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QList<SqlToken> tokens = tokenizeWhole(data, size);
    const QString sql = text(tokens);
    const QString one = SqliteDialect::translate(sql);
    const auto batch = SqliteDialect::translateBatch(sql);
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
