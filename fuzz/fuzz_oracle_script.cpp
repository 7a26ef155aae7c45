// The Oracle script splitter: any script is cut into statements, and the cutting always ends.
#include "FuzzCheck.h"
#include "OracleScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString script =
        OracleScript::normalise(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString rest = script;
    int pieces = 0;
    while (const auto piece = OracleScript::next(rest)) {
        FUZZ_CHECK(piece->rest.size() < rest.size(), "each statement uses up part of the script");
        FUZZ_CHECK(!piece->text.isEmpty(), "a statement is never empty");
        (void)OracleScript::filter(piece->text);
        rest = piece->rest;
        FUZZ_CHECK(++pieces <= script.size(), "no more statements than characters");
    }
    return 0;
}
