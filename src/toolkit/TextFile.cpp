/*
 * Reads and writes Windows-1252 text files with CR LF line ends. encode() converts the whole text
 * at once. Only when that fails does it go one character at a time, putting '?' for what cannot be
 * converted; decode() is the reverse. The line readers and writers build on these two, and
 * writeLines goes through QSaveFile, so the file is replaced only on commit.
 */
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextFile {

QByteArray encode(const QString &text)
{
    // ICU substitutes characters that Windows-1252 lacks with SUB (0x1A) and may not flag an error,
    // so a SUB that the text did not hold marks a substitution.
    const auto clean = [](const QString &in, const QByteArray &out, bool error) {
        return !error && out.count('\x1A') == in.count(QChar(0x1A));
    };
    QStringEncoder whole("windows-1252", QStringConverter::Flag::Stateless);
    const QByteArray all = whole.encode(text);
    if (clean(text, all, whole.hasError()))
        return all;
    // Fallback: each character is encoded alone, so one unmappable character costs only itself.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by any unit is taken with that unit as one character.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString ch = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray b = encoder.encode(ch);
        // An empty result also gives '?', so each input character yields at least one byte.
        out += clean(ch, b, encoder.hasError()) && !b.isEmpty() ? b : QByteArray("?");
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

std::optional<QString> read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(f.readAll());
}

std::optional<QStringList> readLines(const QString &path)
{
    const auto text = read(path);
    if (!text)
        return std::nullopt;
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the CRs are chopped and the final
    // empty entry dropped, giving "a" and "b".
    QStringList lines = text->split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &l : lines) {
        f.write(encode(l));
        f.write("\r\n");
    }
    return f.commit();
}

bool appendLine(const QString &path, const QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = encode(line) + "\r\n";
    return f.write(bytes) == bytes.size();
}

bool touch(const QString &path)
{
    QFile f(path);
    // An existing file is left as it is; opening a missing one for append creates it without
    // truncating anything.
    return f.exists() || f.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString findCaseInsensitive(const QString &folder, const QString &name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden and system files are listed too, so they can match as well.
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

} // namespace TextFile
