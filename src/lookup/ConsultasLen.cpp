/*
 * Reads and rewrites the column widths file, keeping one line per table. fields() splits a line
 * into its quoted or bare fields, read() turns the second field into clamped widths, and save()
 * writes every other table's lines plus the new one to a temporary file before it replaces the
 * real file.
 */
#include "ConsultasLen.h"

#include <algorithm>
#include <cmath>

#include "TextFile.h"
#include "TkFunctions.h"

#include <QFile>
#include <QFileInfo>

namespace ConsultasLen {

QStringList fields(const QString &line)
{
    QStringList out;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    // A quote opens a field only when nothing but blanks came before it. After the closing quote,
    // characters up to the comma are dropped, and quoted text keeps its spaces. Example: "T1",
    // "100|200|" gives T1 and 100|200|.
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"'))
                quoted = false;
            else
                current += ch;
        } else if (ch == QLatin1Char('"') && current.trimmed().isEmpty() && !wasQuoted) {
            current.clear();
            quoted = true;
            wasQuoted = true;
        } else if (ch == QLatin1Char(',')) {
            out.append(wasQuoted ? current : current.trimmed());
            current.clear();
            wasQuoted = false;
        } else if (!wasQuoted) {
            current += ch;
        }
    }
    out.append(wasQuoted ? current : current.trimmed());
    return out;
}

QList<QList<double>> read(const QString &folder, const QString &table)
{
    QList<QList<double>> result;
    const QString path = TextFile::findCaseInsensitive(folder, QString::fromLatin1(FileName));
    const auto lines = TextFile::readLines(path);
    if (!lines)
        return result;
    for (const QString &line : *lines) {
        const QStringList f = fields(line);
        if (f.size() < 2 || f.at(0).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QList<double> widths;
        QString rest = f.at(1);
        // Only text followed by a "|" is taken: "1500|2000|30" gives 1500 and 2000, and the 30 is
        // dropped.
        for (int bar = rest.indexOf(QLatin1Char('|')); bar >= 0; bar = rest.indexOf(QLatin1Char('|'))) {
            // A hand-edited file may hold anything: widths stay within what a screen can show.
            const double w = TkFunctions::TextToDouble(rest.left(bar));
            widths.append(std::isfinite(w) ? std::clamp(w, 0.0, MaxTwips) : 0.0);
            rest.remove(0, bar + 1);
        }
        result.append(widths);
    }
    return result;
}

// Example: 1234.567 gives "1235", a negative width or NaN gives "0", and anything above MaxTwips
// gives "1440000".
QString widthText(double twips)
{
    // Whole twips: a decimal text such as "1234.567" would read back as thousands elsewhere.
    return QString::number(qRound64(std::isfinite(twips) ? std::clamp(twips, 0.0, MaxTwips) : 0.0));
}

bool save(const QString &folder, const QString &table, const QList<double> &widthsTwips)
{
    QString widths;
    for (double w : widthsTwips)
        widths += widthText(w) + QLatin1Char('|');
    QStringList lines;
    const QString path = TextFile::findCaseInsensitive(folder, QString::fromLatin1(FileName));
    if (const auto old = TextFile::readLines(path)) {
        for (const QString &line : *old) {
            const QStringList f = fields(line);
            // Every line of the same table, in any letter case, is left out, so the rewritten file
            // holds a single line for it.
            if (f.value(0).compare(table, Qt::CaseInsensitive) != 0)
                lines.append(line);
        }
    }
    lines.append(QLatin1Char('"') + table + QStringLiteral("\",\"") + widths + QLatin1Char('"'));
    // The temporary file takes the whole new content first, so a failed write leaves the old file.
    const QString aux = TextFile::findCaseInsensitive(folder, QString::fromLatin1(TempName));
    if (!TextFile::writeLines(aux, lines))
        return false;
    // The old file is deleted before the rename. If deletion fails, the new content stays in the
    // temporary file and false is returned.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return false;
    return QFile::rename(aux, TkFunctions::EnsureTrailingSeparator(folder) + QString::fromLatin1(FileName));
}

} // namespace ConsultasLen
