// "CONSULTASLEN.KVN": any file reads; widths saved for a table read back, and other tables keep theirs.
#include "ConsultasLen.h"
#include "FuzzCheck.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = FuzzSupport::scratchFolder();
    // The temporary file a previous input may have left is removed first, so every input starts
    // save() from the same folder state.
    QDir(folder).remove(QLatin1String(ConsultasLen::TempName));
    FuzzedDataProvider fdp(data, size);
    const QString table = TextFile::decode(QByteArray::fromStdString(fdp.ConsumeRandomLengthString(24)));
    QList<double> widths;
    // Between 0 and 12 widths are made, each from 0 to 1e7 twips.
    const int count = fdp.ConsumeIntegralInRange(0, 12);
    // Column widths in twips, as a list window has them.
    for (int i = 0; i < count; ++i)
        widths.append(fdp.ConsumeFloatingPointInRange(0.0, 1e7));
    // Whatever bytes are left become the file's content, so any file can be there before save().
    const QByteArray content = QByteArray::fromStdString(fdp.ConsumeRemainingBytesAsString());

    QFile f(folder + QLatin1String(ConsultasLen::FileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(content);
    f.close();

    // Each line, read as Latin-1, goes through fields() only to show that no line makes it fail;
    // the results are discarded.
    for (const QString &line : QString::fromLatin1(content).split(QLatin1Char('\n')))
        (void)ConsultasLen::fields(line);
    const QList<QList<double>> before = ConsultasLen::read(folder, table);
    const QString other = QStringLiteral("OtherTable");
    // The other table's widths are read before saving, so the check after save() can compare
    // against them.
    const QList<QList<double>> otherBefore = ConsultasLen::read(folder, other);

    // A table name the file can hold: one line, no double quote.
    if (table.contains(QLatin1Char('"')) || table.contains(QLatin1Char('\r')) ||
        table.contains(QLatin1Char('\n')) || table.compare(other, Qt::CaseInsensitive) == 0)
        return 0;
    FUZZ_CHECK(ConsultasLen::save(folder, table, widths), "the file is written");
    const QList<QList<double>> after = ConsultasLen::read(folder, table);
    // However many lines the file held for this table before, exactly one must remain after
    // save().
    FUZZ_CHECK(after.size() == 1, "one line of the table remains");
    FUZZ_CHECK(after.first().size() == widths.size(), "every width comes back");
    for (qsizetype i = 0; i < widths.size(); ++i)
        FUZZ_CHECK(after.first().at(i) == double(qRound64(qMin(widths.at(i), ConsultasLen::MaxTwips))),
                   "a width comes back in whole twips, at most MaxTwips");
    FUZZ_CHECK(ConsultasLen::read(folder, other) == otherBefore, "another table keeps its widths");
    (void)before;
    return 0;
}
