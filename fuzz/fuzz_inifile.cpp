// The INI reader over any file: it never fails, and a section added after the bytes is still found.
#include "FuzzCheck.h"
#include "TkIniFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    // The first line names the section and key looked up in the rest ("section|key").
    const qsizetype nl = input.indexOf('\n');
    const QString query = QString::fromLatin1(nl < 0 ? input : input.left(nl));
    const QByteArray content = nl < 0 ? QByteArray() : input.mid(nl + 1);
    const QString section = query.section(QLatin1Char('|'), 0, 0);
    const QString key = query.section(QLatin1Char('|'), 1);

    const QString path = FuzzSupport::scratchFolder() + QStringLiteral("fuzz.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(content);
    f.write("\r\n[ZzFuzz]\r\n ZzKey =  found \r\n");
    f.close();

    const TkIniFile ini;
    const QString v = ini.ReadIniValue(path, section, key,
                                       QStringLiteral("\x01"
                                                      "default"));
    FUZZ_CHECK(!v.contains(QLatin1Char('\n')), "a value is one line");
    // The section written last is found unless the bytes before it hold one of the same name.
    if (!QString::fromLatin1(content).contains(QLatin1String("zzfuzz"), Qt::CaseInsensitive)) {
        FUZZ_CHECK(ini.ReadIniValue(path, QStringLiteral("zzfuzz"), QStringLiteral("zzkey")) ==
                       QLatin1String("found"),
                   "the last section is found");
    }
    return 0;
}
