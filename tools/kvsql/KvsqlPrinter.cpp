/*
 * Renders what a statement returned, either as aligned text or as CSV, and writes provider errors
 * to the error stream. text() gives each value's display form. printRows reads the set from its
 * current row to eof, so it consumes the recordset. CSV is streamed row by row, while aligned
 * output buffers every row so the column widths are known before anything is printed.
 */
#include "KvsqlPrinter.h"

#include "ErrorList.h"
#include "Recordset.h"

#include <QDateTime>

namespace KvsqlPrinter {

QString text(const QVariant &value)
{
    // Null is tested before the type, so a null date or number also shows as NULL.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // 15 significant digits, so 0.1 prints as "0.1" and not with its binary tail.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        // Bytes are shown as uppercase hex; for example, bytes 0A and FF give "0x0AFF".
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
        return value.toString();
    }
}

namespace {

QString csvField(const QString &s)
{
    // A field is quoted only when it contains a comma, a quote, CR or LF, and inner quotes are
    // doubled: a"b becomes "a""b".
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Numeric ADO types are right-aligned in data rows; every other type is left-aligned.
bool rightAligned(int type)
{
    switch (type) {
    case Ado::adSmallInt:
    case Ado::adInteger:
    case Ado::adSingle:
    case Ado::adDouble:
    case Ado::adCurrency:
    case Ado::adTinyInt:
    case Ado::adBigInt:
    case Ado::adNumeric:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 printRows(Recordset &rs, bool csv, QTextStream &out)
{
    const int n = rs.fieldCount();
    QStringList header;
    for (int i = 0; i < n; ++i)
        header << rs.fieldInfo(i).name;
    qint64 count = 0;
    if (csv) {
        QStringList line;
        for (const QString &h : header)
            line << csvField(h);
        out << line.join(QLatin1Char(',')) << '\n';
        for (; !rs.eof(); rs.moveNext(), ++count) {
            line.clear();
            for (int i = 0; i < n; ++i)
                line << (rs.value(i).isNull() ? QString() : csvField(text(rs.value(i))));
            out << line.join(QLatin1Char(',')) << '\n';
        }
        return count;
    }
    // Aligned text needs the widths of every row first.
    QList<QStringList> rows;
    QList<int> widths;
    for (const QString &h : header)
        widths << int(h.size());
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < n; ++i) {
            QString cell = text(rs.value(i));
            // Line breaks become spaces so that each row stays on one line; the width is measured
            // after this replacement.
            cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Each column is as wide as its longest cell or its header, whichever is longer.
            widths[i] = qMax(widths.at(i), int(cell.size()));
            row << cell;
        }
        rows << row;
    }
    // Headers are always left-aligned, even over numeric columns.
    auto printLine = [&](const QStringList &cells, bool isHeader) {
        QStringList padded;
        for (int i = 0; i < n; ++i)
            padded << (!isHeader && rightAligned(rs.fieldInfo(i).type)
                           ? cells.at(i).rightJustified(widths.at(i))
                           : cells.at(i).leftJustified(widths.at(i)));
        out << padded.join(QLatin1Char(' ')) << '\n';
    };
    printLine(header, true);
    QStringList rule;
    for (int w : widths)
        rule << QString(w, QLatin1Char('-'));
    out << rule.join(QLatin1Char(' ')) << '\n';
    for (const QStringList &row : rows)
        printLine(row, false);
    return rows.size();
}

void printErrors(const ErrorList &errors, QTextStream &err)
{
    for (const ProviderError &e : errors.items())
        err << QStringLiteral("Msg %1, SQLState %2, Número %3, Origen %4:\n%5\n")
                   .arg(e.nativeError)
                   .arg(e.sqlState.isEmpty() ? QStringLiteral("-") : e.sqlState)
                   .arg(e.number)
                   .arg(e.source, e.description);
}

} // namespace KvsqlPrinter
