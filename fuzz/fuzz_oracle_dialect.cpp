// The Oracle translation (ORACLE_Dicc and TraduceTopOracle): any text gives a text or Failure 5,
// and nothing else.
#include "Failure.h"
#include "FuzzCheck.h"
#include "OracleDialect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)OracleDialect::translate(sql);
    } catch (const Failure &f) {
        FUZZ_CHECK(f.number() == Failure::InvalidProcedureCall, "only an invalid argument is refused");
    }
    try {
        (void)OracleDialect::translateTop(sql);
    } catch (const Failure &f) {
        FUZZ_CHECK(f.number() == Failure::InvalidProcedureCall, "only an invalid argument is refused");
    }
    (void)OracleDialect::readDate(sql);
    return 0;
}
