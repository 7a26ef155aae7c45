// "BASES.TXT": any bytes read; every list the writer can write reads back to the same connections,
// and a list read from written lines is written back byte for byte.
#include "BasesReader.h"
#include "BasesWriter.h"
#include "FuzzCheck.h"
#include "TextFile.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

ConexionRegistrada trimmed(const ConexionRegistrada &c)
{
    return {c.Nombre.trimmed(), c.Dbname.trimmed(), c.Usuario.trimmed(), c.Password.trimmed(),
            c.Servidor.trimmed()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QList<ConexionRegistrada> read = BasesReader::parse(input);
    FUZZ_CHECK(read.size() <= input.size() + 1, "no more connections than bytes");
    for (const ConexionRegistrada &c : read) {
        for (const QString *v : {&c.Nombre, &c.Dbname, &c.Usuario, &c.Password, &c.Servidor})
            FUZZ_CHECK(!v->contains(QLatin1Char('\r')) && !v->contains(QLatin1Char('\n')),
                       "values are one line");
    }

    // Connections made of the input's bytes, read as Windows-1252 text.
    FuzzedDataProvider fdp(data, size);
    QList<ConexionRegistrada> list;
    while (fdp.remaining_bytes() > 0 && list.size() < 8) {
        ConexionRegistrada c;
        for (QString *v : {&c.Nombre, &c.Dbname, &c.Usuario, &c.Password, &c.Servidor})
            *v = TextFile::decode(QByteArray::fromStdString(fdp.ConsumeRandomLengthString(40)));
        if (BasesWriter::canWrite(c))
            list.append(c);
    }
    const QByteArray written = BasesWriter::write(list);
    const QList<ConexionRegistrada> back = BasesReader::parse(written);
    FUZZ_CHECK(back.size() == list.size(), "as many connections come back");
    for (qsizetype i = 0; i < list.size(); ++i)
        FUZZ_CHECK(back.at(i) == trimmed(list.at(i)), "each connection comes back trimmed");
    FUZZ_CHECK(BasesWriter::write(back) == written, "written again byte for byte");
    return 0;
}
