#pragma once

#include "Failure.h"
#include "TkCurrency.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Operator;
class QWidget;

// The suite's general helpers: text, conversions, the secret's stored form, and the two dialogs
// (calendar and error dialog) that go through the operator seam.
// The pure helpers are static, so callers without an operator can use them as TkFunctions::Name().
class TkFunctions
{
public:
    explicit TkFunctions(Operator &op) : m_operator(op) {}

    // At most maxLength characters (the first ones); a negative length gives "".
    static QString TruncateText(const QString &text, qint16 maxLength);

    // The leading numeric value of the text, four decimals (further decimals rounded, halves away
    // from zero). Both "," and "." are accepted as decimal mark:
    //  - with both present, the last one is the decimal mark and the other separates thousands
    //    ("1.234,5" and "1,234.5" are 1234.5);
    //  - a single "," is always the decimal mark ("1,234" is 1.234), as the suite's users write it;
    //  - a single "." followed by exactly three digits after a non-zero whole part separates
    //    thousands ("1.234" is 1234, "0.234" is 0.234); otherwise it is the decimal mark;
    //  - the same separator repeated is a thousands separator when every group after the first
    //    has three digits ("1.234.567"); otherwise the number ends at its second occurrence.
    // Leading blanks and a sign are allowed; anything after the number is ignored ("12abc" is 12).
    // Non-numeric text and "" give 0; values beyond the range are clamped to it.
    static TkCurrency TextToCurrency(const QString &text);
    static double TextToDouble(const QString &text) { return TextToCurrency(text).toDouble(); }
    // TextToCurrency rounded to a whole number (halves away from zero), clamped to 32 bits.
    static qint32 TextToLong(const QString &text);

    // "" for a null or invalid value; dates as dd/MM/yyyy (with HH:mm:ss when the time is not
    // midnight); anything else as QVariant::toString gives it.
    static QString NullToEmpty(const QVariant &value);
    static QString NullToEmpty(const QString &text) { return text; }

    // Runs of characters between blanks, tabs and line breaks; "" gives 0.
    static qint32 WordCount(const QString &text);

    // Every occurrence of each given text removed; empty arguments are ignored.
    static QString RemoveChars(const QString &text, const QString &c1, const QString &c2 = {},
                               const QString &c3 = {});

    // Every occurrence of find replaced, letter case counting; an empty find changes nothing.
    static QString ReplaceText(const QString &text, const QString &find, const QString &replaceWith);

    // The date the operator picks in the calendar as "dd/MM/yyyy", or "" when none is picked.
    QString PickDate(const QDate &initial = {}) const;

    // Called as a window loads. Nothing needs preparing here; the windows keep calling it so that
    // one place exists for look-and-feel fixes shared by every window.
    static void PrepareWindow(QWidget *window, bool flag = false);

    // Single quotes doubled, so the text is safe inside single quotes in a SQL statement.
    static QString EscapeQuotes(const QString &text);

    // At most width characters (the first ones); a list cell without a width takes DefaultFitWidth.
    static constexpr int DefaultFitWidth = 255;
    static QString FitText(const QString &text, int width = DefaultFitWidth);

    // The operator error dialog: message and title of the error dialog texts (dialog number 2),
    // the given buttons (default Abort/Retry/Ignore with the critical icon). Returns the answer:
    // 4 retry the step, 5 go on with the next one, any other leave.
    int ShowErrorDialog(const Failure &error, int buttons = 18, const QString &routine = {}) const;

    // The stored form of a secret: uppercase hexadecimal of the UTF-8 bytes mixed with a fixed key
    // stream. Printable ASCII without commas, quotes, blanks or line breaks, so it fits a field of a
    // comma-separated file. It hides a secret from a casual look; it is NOT encryption.
    static QString EncodeText(const QString &text);
    // The inverse of EncodeText; text that is not a stored form gives "".
    static QString DecodeText(const QString &text);

    // The directory ending in "/"; one already ending in "/" or "\" is left as it is.
    static QString EnsureTrailingSeparator(const QString &directory);

    // Every occurrence of find replaced, letter case ignored (SQL names are compared without
    // regard to case); an empty find changes nothing.
    static QString ReplaceInSql(const QString &text, const QString &find, const QString &replaceWith);

private:
    Operator &m_operator;
};
