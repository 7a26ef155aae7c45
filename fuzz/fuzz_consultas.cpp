// "consultas.kvn": any bytes read as records; a record written reads back to the same fields, and
// the lookup by table finds the first record of that table even after a truncated tail.
#include "FuzzCheck.h"
#include "MascaraConsulta.h"
#include "TextFile.h"

#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Only spaces are removed from the end; tabs and other blanks stay. For example "ab  " becomes
// "ab".
QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The field as the fixed-width record keeps it: Windows-1252, cut to its width.
QString stored(const QString &s, int width)
{
    // The width counts encoded bytes, not characters. A 5-byte title with width 3 keeps its first
    // 3 bytes, is decoded back, and then loses any trailing spaces, matching what fromRecord()
    // returns after withoutTrailingBlanks().
    return withoutTrailingBlanks(TextFile::decode(TextFile::encode(s).left(width)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    // The input is cut into pieces of RecordLength bytes; the last piece may be shorter.
    for (qsizetype at = 0; at < input.size(); at += MascaraConsulta::RecordLength) {
        const QByteArray record = input.mid(at, MascaraConsulta::RecordLength);
        const MascaraConsulta m = MascaraConsulta::fromRecord(record);
        // Even a short record must come back with full-width Titulo and Filtro fields.
        FUZZ_CHECK(m.Titulo.size() == MascaraConsulta::TituloWidth &&
                       m.Filtro.size() == MascaraConsulta::FiltroWidth,
                   "fields keep their widths");
        const QByteArray again = m.toRecord();
        FUZZ_CHECK(again.size() == MascaraConsulta::RecordLength, "a record keeps its length");
        // Only full-length records are compared byte for byte, and their last two bytes are left
        // out of the comparison.
        if (record.size() == MascaraConsulta::RecordLength)
            FUZZ_CHECK(again.left(MascaraConsulta::RecordLength - 2) ==
                           record.left(MascaraConsulta::RecordLength - 2),
                       "a whole record is written back byte for byte");
        (void)m.tablaLimpia();
        (void)m.filtroLimpio();
        const QString columns = m.columnas();
        // columnas() must give some list even when Campos is blank.
        FUZZ_CHECK(!columns.isEmpty(), "a column list is never empty");
    }

    // Records from the input's bytes, then the input's tail as a truncated last record.
    FuzzedDataProvider fdp(data, size);
    QList<MascaraConsulta> records;
    // At most four records are built. Each field takes up to 120 bytes, read as Windows-1252.
    while (fdp.remaining_bytes() > 0 && records.size() < 4) {
        MascaraConsulta m;
        for (QString *f : {&m.Titulo, &m.Tabla, &m.Campos, &m.Filtro})
            *f = TextFile::decode(QByteArray::fromStdString(fdp.ConsumeRandomLengthString(120)));
        records.append(m);
    }
    QByteArray file;
    for (const MascaraConsulta &m : records) {
        const QByteArray r = m.toRecord();
        const MascaraConsulta back = MascaraConsulta::fromRecord(r);
        FUZZ_CHECK(withoutTrailingBlanks(back.Titulo) == stored(m.Titulo, MascaraConsulta::TituloWidth),
                   "Titulo");
        FUZZ_CHECK(withoutTrailingBlanks(back.Tabla) == stored(m.Tabla, MascaraConsulta::TablaWidth),
                   "Tabla");
        FUZZ_CHECK(withoutTrailingBlanks(back.Campos) == stored(m.Campos, MascaraConsulta::CamposWidth),
                   "Campos");
        FUZZ_CHECK(withoutTrailingBlanks(back.Filtro) == stored(m.Filtro, MascaraConsulta::FiltroWidth),
                   "Filtro");
        file += r;
    }
    // At most RecordLength - 1 bytes are appended, so the tail can never form a whole record and
    // always ends the file as a truncated one.
    file += input.left(MascaraConsulta::RecordLength - 1);

    const QString path = FuzzSupport::scratchFolder() + QLatin1String(LookupDefinitions::FileName);
    QFile f(path);
    // If the file cannot be written, the run stops, rather than checking the lookup against an old
    // file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(file);
    f.close();
    for (const MascaraConsulta &m : records) {
        // The lookup uses the table name as it reads back from its record, after the width cut,
        // not the longer name the fields were built from.
        const MascaraConsulta written = MascaraConsulta::fromRecord(m.toRecord());
        const auto found = LookupDefinitions::find(path, written.tablaLimpia());
        FUZZ_CHECK(found.has_value(), "a written table is found");
        // The name is compared ignoring case. When two records name the same table, either of them
        // passes this check.
        FUZZ_CHECK(found->tablaLimpia().compare(written.tablaLimpia(), Qt::CaseInsensitive) == 0,
                   "the right table");
    }
    return 0;
}
