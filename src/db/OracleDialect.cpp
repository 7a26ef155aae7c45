/*
 * Turns a SQL Server statement into Oracle text by plain string replacement. translate runs its
 * steps in a fixed order: row limit, LEN, brackets to double quotes, date literals, CHARINDEX and
 * CONVERT, comparisons with an empty text, date style 103, then SUBSTRING and ISNULL. translateTop
 * does only the row limit and LEN. readDate decides which quoted texts the date step turns into
 * TO_DATE calls, and malformed input is reported as a thrown Failure.
 */
#include "OracleDialect.h"

#include "DbText.h"
#include "Failure.h"
#include "TkFunctions.h"

#include <QRegularExpression>

using DbText::has;
using DbText::replaceAll;

namespace {

const QString DatePattern = QStringLiteral("'DD/MM/YYYY'");

Failure invalidArgument()
{
    return Failure(Failure::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                   QStringLiteral("DB_Dll"));
}

// A text of at most one word is returned whole by both translations, with LEN in any letter case
// becoming LENGTH; longer texts go on to the full rewrite.
bool isSingleWordLen(const QString &text, QString &result)
{
    if (TkFunctions::WordCount(text) >= 2)
        return false;
    result = text.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : text;
    return true;
}

// n is the word after the first "top", and ROWNUM <= n is joined with AND when the statement has "
// WHERE ", or with WHERE otherwise. A GROUP BY clause takes everything after it, ORDER BY
// included; without one, an ORDER BY clause is removed from rest and appended again at the end.
// "SELECT TOP 5 a FROM t ORDER BY a" becomes "SELECT  a FROM t    WHERE ROWNUM <= 5  ORDER BY a".
QString rowLimit(const QString &text)
{
    const qsizetype top = text.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString before = text.left(top);
    const QString after = DbText::trimBlanks(text.mid(top + 3));
    const qsizetype blank = after.indexOf(QLatin1Char(' '));
    const QString n = blank < 0 ? after : after.left(blank);
    QString rest = blank < 0 ? QString() : after.mid(blank + 1);

    QString group;
    QString order;
    const qsizetype groupAt = text.indexOf(QLatin1String(" GROUP BY "), 0, Qt::CaseInsensitive);
    if (groupAt >= 0) {
        group = text.mid(groupAt);
    } else {
        const qsizetype orderAt = text.indexOf(QLatin1String("ORDER BY "), 0, Qt::CaseInsensitive);
        if (orderAt >= 0)
            order = text.mid(orderAt);
    }
    const QString limit = (has(text, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ")
                                                                : QStringLiteral(" WHERE ROWNUM <= ")) +
                          n;
    if (!group.trimmed().isEmpty())
        rest = replaceAll(rest, group.trimmed(), QStringLiteral(" "));
    if (!order.trimmed().isEmpty())
        rest = replaceAll(rest, order.trimmed(), QStringLiteral(" "));
    const QString blank1 = QStringLiteral(" ");
    return before + blank1 + rest + blank1 + limit + blank1 + group + blank1 + order;
}

// Quotes are paired in order on the unchanged text, while replacements go to the copy; every
// quoted text readDate accepts is replaced everywhere by a TO_DATE call on its day/month/year form
// with the fixed pattern, so a year-first text is written back day-first.
QString dateLiterals(const QString &text)
{
    QString copy = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('\''), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('\''), open + 1);
        // A quote left without a partner means an odd number of quotes, which throws.
        if (close < 0)
            throw invalidArgument();
        const QString inner = text.mid(open + 1, close - open - 1);
        if (const auto date = OracleDialect::readDate(inner)) {
            const QString quoted = QLatin1Char('\'') + inner + QLatin1Char('\'');
            copy = replaceAll(copy, quoted,
                              QStringLiteral("TO_DATE('") + date->toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral("',") + DatePattern + QLatin1Char(')'));
        }
        from = close + 1;
    }
    // The same date quoted twice was rewritten inside its own first rewrite.
    while (has(copy, QStringLiteral("TO_DATE(TO_DATE("))) {
        copy = replaceAll(copy, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        copy = replaceAll(copy, DatePattern + QStringLiteral("),") + DatePattern + QLatin1Char(')'),
                          DatePattern + QLatin1Char(')'));
    }
    return copy;
}

// Only from the first WHERE on: "= ''" with or without a blank becomes IS NULL, as Oracle holds an
// empty text as NULL.
QString emptyTextComparisons(const QString &text)
{
    const qsizetype where = text.indexOf(QLatin1String("WHERE "), 0, Qt::CaseInsensitive);
    if (where < 0)
        return text;
    QString tail = text.mid(where);
    tail = replaceAll(tail, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    tail = replaceAll(tail, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    return text.left(where) + tail;
}

// Each 103 whose nearest preceding "(" belongs to "TO_CHAR(" is replaced by the date pattern;
// "paren >= 7" keeps the eight-character look-back inside the text, and other occurrences stay as
// they are.
QString dateStyle103(QString text)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1String("103"), from);
        if (at < 0)
            break;
        const qsizetype paren = text.lastIndexOf(QLatin1Char('('), at);
        if (paren >= 7 && text.mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0)
            text.replace(at, 3, DatePattern);
        from = at + 3;
    }
    return text;
}

} // namespace

namespace OracleDialect {

// Day-first texts use "/", "." or "-", with the same separator both times and a two- or four-digit
// year; year-first texts use "/" or "-". An optional time is accepted and dropped. A two-digit
// year below 30 gains 2000, any other gains 1900, and an impossible day or month gives nullopt
// because of QDate::isValid.
std::optional<QDate> readDate(const QString &text)
{
    static const QRegularExpression dayFirst(QStringLiteral(
        "^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})(\\s+\\d{1,2}:\\d{2}(:\\d{2})?)?\\s*$"));
    static const QRegularExpression yearFirst(
        QStringLiteral("^\\s*(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(\\s+\\d{1,2}:\\d{2}(:\\d{2})?)?\\s*$"));
    auto m = dayFirst.match(text);
    if (m.hasMatch()) {
        int year = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            year += year < 30 ? 2000 : 1900; // the platform's two-digit year window
        const QDate d(year, m.captured(3).toInt(), m.captured(1).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    m = yearFirst.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    return std::nullopt;
}

QString translate(const QString &statement)
{
    QString t;
    if (isSingleWordLen(statement, t))
        return t;
    t = statement;
    // The row limit runs first, while the statement still has its SQL Server shape; it needs "top"
    // followed by a blank.
    if (has(t, QStringLiteral("top ")))
        t = rowLimit(t);
    // LEN followed by zero to four blanks before its parenthesis; the leading blank keeps names
    // that end in LEN unchanged.
    for (const char *len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        t = replaceAll(t, QLatin1String(len), QStringLiteral(" LENGTH("));
    t.replace(QLatin1Char('['), QLatin1Char('"'));
    t.replace(QLatin1Char(']'), QLatin1Char('"'));
    t = dateLiterals(t);
    t = replaceAll(t, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    t = replaceAll(t, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    t = replaceAll(t, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    t = emptyTextComparisons(t);
    // Must follow the CONVERT rewrite, since the "TO_CHAR(" it looks for is produced there.
    t = dateStyle103(t);
    t = replaceAll(t, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    t = replaceAll(t, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return t;
}

// Everything between TOP and the first "*" is taken as n; the select list becomes "*" and " WHERE
// ROWNUM <= n" is appended: "SELECT TOP 10 * FROM t" gives "SELECT  *  FROM t WHERE ROWNUM <=  10
// ".
QString translateTop(const QString &statement)
{
    QString t;
    if (isSingleWordLen(statement, t))
        return t;
    if (!has(statement, QStringLiteral("top ")))
        return statement;
    const qsizetype top = statement.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString before = statement.left(top);
    const QString after = statement.mid(top + 3);
    const qsizetype star = after.indexOf(QLatin1Char('*'));
    if (star < 0)
        throw invalidArgument();
    const QString n = after.left(star);
    const QString rest = after.mid(star + 1);
    return before + QStringLiteral(" * ") + rest + QStringLiteral(" WHERE ROWNUM <= ") + n;
}

} // namespace OracleDialect
