/*
 * Implements the suite's helpers: trimming and replacing text, parsing numbers written with either
 * separator, formatting values, a reversible hex form for secrets, and the calendar and error
 * dialogs handed to the operator. TextToCurrency is the core of the number helpers. It scans the
 * leading number, lets classifySeparators choose the decimal and thousands marks, then builds a
 * scaled amount with overflow clamped. TextToLong and TextToDouble derive from it.
 */
#include "TkFunctions.h"

#include "ErrorDialogText.h"
#include "Operator.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 MaxScaled = std::numeric_limits<qint64>::max();
// This is the largest whole part that can still be multiplied by Scale; any digits beyond it count
// as overflow.
constexpr qint64 MaxWhole = MaxScaled / TkCurrency::Scale;

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Decides which separator of a run of digits and separators is the decimal mark and which one
// separates thousands (either may be none).
void classifySeparators(const QString &run, QChar &decimalMark, QChar &thousands)
{
    // With no separator, both marks stay null and only digits are read.
    const int dots = int(run.count(QLatin1Char('.')));
    const int commas = int(run.count(QLatin1Char(',')));
    if (dots == 0 && commas == 0)
        return;
    if (dots > 0 && commas > 0) {
        // With both separators present, the last one in the run is the decimal mark: "1.234,5"
        // gives ',' as decimal and '.' as thousands.
        for (int i = int(run.size()) - 1; i >= 0; --i) {
            if (isSeparator(run[i])) {
                decimalMark = run[i];
                break;
            }
        }
        thousands = decimalMark == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        return;
    }
    const QChar sep = dots > 0 ? QLatin1Char('.') : QLatin1Char(',');
    const QStringList groups = run.split(sep);
    // One separator used once. Example: "1.234" has a non-zero whole part "1" and three digits
    // after it, so '.' separates thousands; "0.234" and "1,234" make it the decimal mark.
    if (groups.size() == 2) {
        bool wholeNonZero = false;
        for (QChar c : groups.first())
            wholeNonZero = wholeNonZero || (isDigit(c) && c != QLatin1Char('0'));
        if (sep == QLatin1Char('.') && groups.last().size() == 3 && wholeNonZero)
            thousands = sep;
        else
            decimalMark = sep;
        return;
    }
    // Separator repeated: "1.234.567" splits into "1", "234", "567", so it is a thousands
    // separator. "1.2.3" makes '.' the decimal mark, and parsing stops at the second '.', giving
    // 1.2.
    bool grouped = !groups.first().isEmpty();
    for (int i = 1; i < groups.size() && grouped; ++i)
        grouped = groups[i].size() == 3;
    if (grouped)
        thousands = sep;
    else
        decimalMark = sep;
}

} // namespace

QString TkFunctions::TruncateText(const QString &text, qint16 maxLength)
{
    return maxLength <= 0 ? QString() : text.left(maxLength);
}

TkCurrency TkFunctions::TextToCurrency(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    // Leading whitespace and one sign are skipped; a sign with no digits after it still gives 0.
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const int start = i;
    while (i < n && (isDigit(text[i]) || isSeparator(text[i])))
        ++i;
    QString run = text.mid(start, i - start);
    // Trailing separators are dropped, so "12." and "1.234." are classified by their inner
    // separators only.
    while (!run.isEmpty() && isSeparator(run.back()))
        run.chop(1);

    QChar decimalMark;
    QChar thousands;
    classifySeparators(run, decimalMark, thousands);

    qint64 whole = 0;
    bool overflow = false;
    int k = 0;
    for (; k < run.size(); ++k) {
        const QChar c = run[k];
        if (isDigit(c)) {
            whole = whole * 10 + (c.unicode() - '0');
            // Clamping as soon as MaxWhole is passed keeps whole * 10 + 9 inside 64 bits on the
            // next digit.
            if (whole > MaxWhole) {
                overflow = true;
                whole = MaxWhole;
            }
        } else if (!thousands.isNull() && c == thousands) {
            continue;
        } else {
            // Any other character, the decimal mark included, ends the whole part.
            break;
        }
    }
    qint64 fraction = 0;
    if (k < run.size() && !decimalMark.isNull() && run[k] == decimalMark) {
        ++k;
        int digits = 0;
        for (; k < run.size() && isDigit(run[k]); ++k, ++digits) {
            const int d = run[k].unicode() - '0';
            // Four digits are kept, and a fifth of 5 or more rounds up. Example: "0,12345" gives
            // 1234, then 1235, that is 0.1235.
            if (digits < 4)
                fraction = fraction * 10 + d;
            else if (digits == 4 && d >= 5)
                fraction += 1; // halves away from zero, on the magnitude
        }
        // Fewer than four decimals are padded: ",5" gives 5000.
        for (; digits < 4; ++digits)
            fraction *= 10;
    }
    // On overflow the magnitude is MaxScaled, so negative text gives its negation rather than the
    // most negative value.
    qint64 scaled = MaxScaled;
    if (!overflow && whole <= (MaxScaled - fraction) / TkCurrency::Scale)
        scaled = whole * TkCurrency::Scale + fraction;
    return TkCurrency::fromScaled(negative ? -scaled : scaled);
}

qint32 TkFunctions::TextToLong(const QString &text)
{
    const qint64 value = TextToCurrency(text).rounded();
    // Rounding happens first, then clamping: "3000000000" gives the largest 32-bit value.
    return qint32(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString TkFunctions::NullToEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A date-time at exactly midnight is shown as a date only.
        if (moment.time() == QTime(0, 0))
            return moment.toString(QStringLiteral("dd/MM/yyyy"));
        return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

qint32 TkFunctions::WordCount(const QString &text)
{
    qint32 words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool blank = c.isSpace();
        // A word is counted at its first non-blank character after a blank or the start.
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

QString TkFunctions::RemoveChars(const QString &text, const QString &c1, const QString &c2, const QString &c3)
{
    QString result = text;
    // Removal follows argument order, so text joined by an earlier removal can match a later
    // argument.
    for (const QString *c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            result.remove(*c, Qt::CaseSensitive);
    return result;
}

QString TkFunctions::ReplaceText(const QString &text, const QString &find, const QString &replaceWith)
{
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replaceWith, Qt::CaseSensitive);
}

QString TkFunctions::PickDate(const QDate &initial) const
{
    // An invalid initial date opens the calendar at today; an invalid result means no date was
    // picked.
    const QDate picked = m_operator.pickDate(initial.isValid() ? initial : QDate::currentDate());
    return picked.isValid() ? picked.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void TkFunctions::PrepareWindow(QWidget *window, bool flag)
{
    Q_UNUSED(window);
    Q_UNUSED(flag);
}

QString TkFunctions::EscapeQuotes(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString TkFunctions::FitText(const QString &text, int width)
{
    return width <= 0 ? QString() : text.left(width);
}

int TkFunctions::ShowErrorDialog(const Failure &error, int buttons, const QString &routine) const
{
    // Message and title come from ErrorDialogText; the operator's answer is returned unchanged for
    // Policies::byAnswer or the caller.
    return m_operator.messageBox(
        ErrorDialogText::message(error.number(), error.description()), buttons,
        ErrorDialogText::title(error.source(), routine, ErrorDialogText::ShellDialog));
}

namespace {

// The fixed key stream that mixes the stored form of a secret: a linear congruential sequence.
class KeyStream
{
public:
    quint8 next()
    {
        // Each call advances a 32-bit state that wraps modulo 2^32 and returns bits 16 to 23.
        // Every KeyStream starts from the same state, so encoding and decoding see the same
        // sequence.
        m_state = m_state * 1103515245u + 12345u;
        return quint8(m_state >> 16);
    }

private:
    quint32 m_state = 0x4B56u;
};

} // namespace

QString TkFunctions::EncodeText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    KeyStream key;
    // XOR with the same stream is its own inverse, which DecodeText relies on.
    for (char &b : bytes)
        b = char(quint8(b) ^ key.next());
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString TkFunctions::DecodeText(const QString &text)
{
    // Odd length or any non-hex character rejects the text before conversion.
    if (text.size() % 2 != 0)
        return {};
    for (QChar c : text)
        if (!isDigit(c) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return {};
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    KeyStream key;
    for (char &b : bytes)
        b = char(quint8(b) ^ key.next());
    return QString::fromUtf8(bytes);
}

QString TkFunctions::EnsureTrailingSeparator(const QString &directory)
{
    // An empty folder stays empty: adding "/" would silently turn it into the root folder.
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory;
    return directory + QLatin1Char('/');
}

QString TkFunctions::ReplaceInSql(const QString &text, const QString &find, const QString &replaceWith)
{
    if (find.isEmpty())
        return text;
    QString result = text;
    // Example: replacing "tabla" also changes "TABLA" and "Tabla".
    return result.replace(find, replaceWith, Qt::CaseInsensitive);
}
