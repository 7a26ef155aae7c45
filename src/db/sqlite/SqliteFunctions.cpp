/*
 * Makes an SQLite connection evaluate translated SQL Server expressions by registering callbacks
 * under SQL Server's function names. registerAll installs the NOCASE collation and every scalar
 * function through add(), then hands the connection to SqliteNumbers and SqliteTexts. Each
 * callback reads its sqlite3_value arguments, converts text through UTF-8 QStrings and answers
 * with one sqlite3_result_* call. Most return NULL when an argument is NULL, and failures use SQL
 * Server's English error texts. Date functions parse, compute and format through SqlServerDates,
 * and date results come back as ISO texts. The callbacks keep no state between calls.
 */
#include "SqliteFunctions.h"

#include "SpanishText.h"
#include "SqlServerDates.h"
#include "SqliteNumbers.h"
#include "SqliteTexts.h"

#include <sqlite3.h>

#include <cmath>

namespace {

// Shared by dateArgument, so every date function that meets an unreadable date fails with the same
// server message.
const char dateConversionFailed[] =
    "Conversion failed when converting date and/or time from character string.";

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Callers pass the count to check: leftOrRight, replicate and the date functions pass a fixed
// count rather than argc.
bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return true;
    }
    return false;
}

// The text is fetched before its byte count, the order SQLite requires for the count to describe
// the UTF-8 form; passing the size keeps embedded NUL characters.
QString textOf(sqlite3_value *v)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because `utf8` is destroyed when
// this function returns.
void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// SQL Server truncates fractional counts (DATEADD(day, 1.7, d) adds one day).
qint64 wholeNumber(sqlite3_value *v)
{
    // Truncation is toward zero, so -1.7 becomes -1 and 1.7 becomes 1.
    return qint64(std::trunc(sqlite3_value_double(v)));
}

// A date argument: a number of days since 1900-01-01 or a text in any form parse() reads.
// Reports the conversion error on `ctx` and returns an invalid value when it is neither.
QDateTime dateArgument(sqlite3_context *ctx, sqlite3_value *v, int style = 0)
{
    // Integers and reals are read as a count of days since 1900-01-01; any other type, blobs
    // included, is parsed as text in the given style.
    const int type = sqlite3_value_type(v);
    QDateTime date = (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                         ? SqlServerDates::fromDays(sqlite3_value_double(v))
                         : SqlServerDates::parse(textOf(v), style);
    // Once the error is set, the caller must not set another result, so every caller checks
    // isValid() and returns without writing one.
    if (!date.isValid())
        sqlite3_result_error(ctx, dateConversionFailed, -1);
    return date;
}

QString partArgument(sqlite3_context *ctx, sqlite3_value *v, const char *function)
{
    // An empty part means the abbreviation is unknown, and the error names the calling function,
    // e.g. "'xx' is not a recognized dateadd option."
    const QString part = SqlServerDates::part(textOf(v));
    if (part.isEmpty()) {
        const QByteArray message = QStringLiteral("'%1' is not a recognized %2 option.")
                                       .arg(textOf(v), QLatin1String(function))
                                       .toUtf8();
        sqlite3_result_error(ctx, message.constData(), -1);
    }
    return part;
}

// Collation callback: the sizes are byte counts of strings that are not NUL-terminated, and the
// user data pointer is unused.
int noCaseCompare(void *, int aSize, const void *a, int bSize, const void *b)
{
    return SpanishText::compare(static_cast<const char *>(a), aSize, static_cast<const char *>(b), bSize);
}

// like(pattern, value[, escape]), the function behind "value LIKE pattern [ESCAPE e]".
void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL pattern, value or escape gives NULL, which a WHERE clause treats as no match.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        // decode reads one character and moves `e` past it. An empty escape leaves the result 0,
        // and one with more than one character (e.g. '!!') leaves `e` short of `end`, so both
        // fail.
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const char *end = e + sqlite3_value_bytes(argv[2]);
        if (e != end)
            escape = SpanishText::decode(e, end);
        if (escape == 0 || e != end)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    }
    // SQLite passes the pattern first and the value second, the reverse of the order in which they
    // are written in "value LIKE pattern".
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int patternSize = sqlite3_value_bytes(argv[0]);
    const auto *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int valueSize = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, SpanishText::like(pattern, patternSize, value, valueSize, escape));
}

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    isNull(argv[0]) ? sqlite3_result_null(ctx) : resultText(ctx, textOf(argv[0]).toUpper());
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    isNull(argv[0]) ? sqlite3_result_null(ctx) : resultText(ctx, textOf(argv[0]).toLower());
}

// LEN ignores trailing blanks.
void len(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Only spaces are dropped, and only at the end: 'ab  ' gives 2, ' ab' gives 3. The count is in
    // UTF-16 code units.
    QString text = textOf(argv[0]);
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    sqlite3_result_int64(ctx, n);
}

// charindex(find, text[, start]): 1-based position, 0 when absent; letter case ignored.
void charindex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString find = textOf(argv[0]);
    const QString text = textOf(argv[1]);
    // A start below 1 counts as 1, and a fraction is truncated. For example, charindex('b',
    // 'abcb', 3) searches from index 2, finds index 3 and returns 4.
    const qint64 start = argc == 3 ? std::max<qint64>(wholeNumber(argv[2]), 1) : 1;
    // An empty search text or a start past the end gives 0; an absent match also gives 0, because
    // indexOf's -1 plus 1 is 0.
    if (find.isEmpty() || start > text.size())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, text.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

void leftOrRight(sqlite3_context *ctx, sqlite3_value **argv, bool left)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    // A count longer than the text returns the whole text; only a negative count fails, with SQL
    // Server's message.
    const qint64 n = wholeNumber(argv[1]);
    if (n < 0) {
        return sqlite3_result_error(ctx,
                                    left ? "Invalid length parameter passed to the left function."
                                         : "Invalid length parameter passed to the right function.",
                                    -1);
    }
    const QString text = textOf(argv[0]);
    resultText(ctx, left ? text.left(n) : text.right(n));
}

void kvLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    leftOrRight(ctx, argv, true);
}
void kvRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    leftOrRight(ctx, argv, false);
}

void replicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A NULL argument is mapped to -1, so it goes through the same NULL result as a negative count
    // or one over 8000; the limit applies to the repeat count, not the result length.
    const qint64 n = anyNull(2, argv) ? -1 : wholeNumber(argv[1]);
    if (n < 0 || n > 8000)
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(argv[0]).repeated(n));
}

void space(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 n = isNull(argv[0]) ? -1 : wholeNumber(argv[0]);
    if (n < 0 || n > 8000)
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(n, u' '));
}

void getdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, SqlServerDates::iso(QDateTime::currentDateTime()));
}

void dateadd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The part is checked before the NULL test, so an unknown part fails even when the other
    // arguments are NULL.
    const QString part = partArgument(ctx, argv[0], "dateadd");
    if (part.isEmpty())
        return;
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const QDateTime date = dateArgument(ctx, argv[2]);
    if (date.isValid())
        resultText(ctx, SqlServerDates::iso(SqlServerDates::add(part, wholeNumber(argv[1]), date)));
}

void datediff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = partArgument(ctx, argv[0], "datediff");
    if (part.isEmpty())
        return;
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const QDateTime a = dateArgument(ctx, argv[1]);
    // The second date is parsed only when the first succeeded, so at most one error is set on the
    // context.
    const QDateTime b = a.isValid() ? dateArgument(ctx, argv[2]) : QDateTime();
    if (b.isValid())
        sqlite3_result_int64(ctx, SqlServerDates::difference(part, a, b));
}

// The same path serves both names; `name` selects the function named in errors and whether the
// result is text or an integer.
void datepartOrName(sqlite3_context *ctx, sqlite3_value **argv, bool name)
{
    const QString part = partArgument(ctx, argv[0], name ? "datename" : "datepart");
    if (part.isEmpty())
        return;
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const QDateTime date = dateArgument(ctx, argv[1]);
    if (!date.isValid())
        return;
    if (name)
        resultText(ctx, SqlServerDates::dateName(part, date));
    else
        sqlite3_result_int64(ctx, SqlServerDates::datePart(part, date));
}

void datepart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    datepartOrName(ctx, argv, false);
}
void datename(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    datepartOrName(ctx, argv, true);
}

// The part name is a template argument, so each of year, month and day gets its own plain function
// pointer without needing user data.
template <const char *Part> void onePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QDateTime date = dateArgument(ctx, argv[0]);
    if (date.isValid())
        sqlite3_result_int64(ctx, SqlServerDates::datePart(QLatin1String(Part), date));
}
constexpr char yearPart[] = "year";
constexpr char monthPart[] = "month";
constexpr char dayPart[] = "day";

void isdate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL or blank text gives 0 instead of an error; parsing uses the default style.
    const QString text = isNull(argv[0]) ? QString() : textOf(argv[0]).trimmed();
    sqlite3_result_int(ctx, !text.isEmpty() && SqlServerDates::parse(text).isValid());
}

// kv_convert_text(value, style): CONVERT(varchar, value, style). A date (an ISO text, as date
// columns hold) is written in the style; anything else is converted to text as it stands.
void convertText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    // Only values stored as text that look like ISO dates are reformatted. A number such as 5
    // comes back as '5', and an ISO-looking text that fails to parse comes back unchanged.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && SqlServerDates::looksIso(text)) {
        const QDateTime date = SqlServerDates::parse(text);
        if (date.isValid())
            return resultText(ctx, SqlServerDates::format(date, int(wholeNumber(argv[1]))));
    }
    resultText(ctx, text);
}

// kv_convert_datetime(value, style): CONVERT(datetime, value, style), as an ISO text.
void convertDateTime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A NULL style is taken as style 0.
    const int style = isNull(argv[1]) ? 0 : int(wholeNumber(argv[1]));
    const QDateTime date = dateArgument(ctx, argv[0], style);
    if (date.isValid())
        resultText(ctx, SqlServerDates::iso(date));
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// Deterministic functions are marked DETERMINISTIC and INNOCUOUS, which SQLite requires before a
// function may be used in indexes or in schema expressions.
void add(sqlite3 *db, const char *name, int arguments, Function function, bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
    sqlite3_create_function_v2(db, name, arguments, flags, nullptr, function, nullptr, nullptr, nullptr);
}

} // namespace

namespace SqliteFunctions {

void registerAll(sqlite3 *db)
{
    // It is registered under SQLite's built-in name, so existing COLLATE NOCASE columns and
    // indexes use this comparison on this connection.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, noCaseCompare, nullptr);
    add(db, "like", 2, like);
    // The three-argument form is what SQLite calls for "LIKE ... ESCAPE e".
    add(db, "like", 3, like);
    add(db, "upper", 1, upper);
    add(db, "lower", 1, lower);
    add(db, "len", 1, len);
    add(db, "charindex", 2, charindex);
    add(db, "charindex", 3, charindex);
    add(db, "kv_left", 2, kvLeft);
    add(db, "kv_right", 2, kvRight);
    add(db, "replicate", 2, replicate);
    add(db, "space", 1, space);
    // getdate is registered as non-deterministic so that SQLite evaluates it on each call instead
    // of treating its value as fixed.
    add(db, "getdate", 0, getdate, false);
    add(db, "dateadd", 3, dateadd);
    add(db, "datediff", 3, datediff);
    add(db, "datepart", 2, datepart);
    add(db, "datename", 2, datename);
    add(db, "year", 1, onePart<yearPart>);
    add(db, "month", 1, onePart<monthPart>);
    add(db, "day", 1, onePart<dayPart>);
    add(db, "isdate", 1, isdate);
    add(db, "kv_convert_text", 2, convertText);
    add(db, "kv_convert_datetime", 2, convertDateTime);
    // Registered last: a later registration with the same name and argument count replaces an
    // earlier one.
    SqliteNumbers::registerAll(db);
    SqliteTexts::registerAll(db);
}

} // namespace SqliteFunctions
