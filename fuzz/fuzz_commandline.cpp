// The start-up command line: any text parses; a line built by build() parses back to its values.
#include "CommandLine.h"
#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The eight key names a command line can hold. canCarry() refuses any value that contains one of
// them, ignoring case, so the round trip below only uses values that cannot be mistaken for a key.
const char *const Keys[] = {"@Server",         "@DbName", "@Usuario", "@Password",
                            "@UsuarioLogeado", "@Caja",   "@Menu",    "@ParametroAdicional"};

// Rules every value from parse() must keep, whatever the input text: no ';', no '=' and no blanks
// at either end.
void checkValue(const QString &v)
{
    FUZZ_CHECK(!v.contains(QLatin1Char(';')), "a value holds no separator");
    FUZZ_CHECK(!v.contains(QLatin1Char('=')), "a value holds no '='");
    FUZZ_CHECK(v == v.trimmed(), "a value is trimmed");
}

// A value build() can carry: trimmed, no separator or '=', and no key inside it.
bool canCarry(const QString &v)
{
    // A value with blanks at either end, a ';' or an '=' is refused before the key search. For
    // example " a" fails the trimming test and "a;b" fails the separator test.
    if (v != v.trimmed() || v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('=')))
        return false;
    for (const char *key : Keys) {
        // The search ignores case, so "x@dbnamey" is refused because it contains "@DbName".
        if (v.contains(QLatin1String(key), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The raw bytes are read as UTF-8, so any input becomes some text, including invalid
    // sequences.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CommandLineValues v = CommandLine::parse(text);
    for (const QString *s : {&v.server, &v.dbName, &v.usuario, &v.password, &v.usuarioLogeado, &v.caja,
                             &v.menu, &v.parametroAdicional})
        checkValue(*s);
    bool found = false;
    const QString caja = CommandLine::value(text, QStringLiteral("@Caja"), &found);
    // value() reports whether @Caja appears at all. When it is missing, parse() must give the cash
    // desk "1"; when it is present, both readers must give the same text.
    FUZZ_CHECK(found || v.caja == QLatin1String("1"), "a missing @Caja reads as 1");
    FUZZ_CHECK(!found || v.caja == caja, "value() and parse() agree");
    (void)NombreServidor(text);

    // The same bytes are read a second time, now as four fields. Each of the first three takes at
    // most 64 bytes, and the password takes whatever is left.
    FuzzedDataProvider fdp(data, size);
    const QString server = QString::fromStdString(fdp.ConsumeRandomLengthString(64));
    const QString db = QString::fromStdString(fdp.ConsumeRandomLengthString(64));
    const QString user = QString::fromStdString(fdp.ConsumeRandomLengthString(64));
    const QString password = QString::fromStdString(fdp.ConsumeRemainingBytesAsString());
    // Inputs whose fields build() cannot carry are skipped rather than reported, so only lines
    // that can be faithful are checked.
    if (canCarry(server) && canCarry(db) && canCarry(user) && canCarry(password)) {
        const CommandLineValues back = CommandLine::parse(CommandLine::build(server, db, user, password));
        FUZZ_CHECK(back.server == server, "server comes back");
        FUZZ_CHECK(back.dbName == db, "database comes back");
        FUZZ_CHECK(back.usuario == user, "user comes back");
        FUZZ_CHECK(back.password == password, "password comes back");
        // build() takes no cash desk, so the parsed line must fall back to the default "1".
        FUZZ_CHECK(back.caja == QLatin1String("1"), "the built line names cash desk 1");
        FUZZ_CHECK(back.usuarioLogeado.isEmpty() && back.parametroAdicional.isEmpty(), "no other values");
    }
    return 0;
}
