/*
 * Gives SQLite SQL Server's numeric behaviour: ROUND with an optional truncate flag, ISNUMERIC,
 * integer and real casts that fail on text which is not a number, a divide-by-zero guard, and an
 * AVG that keeps integer results for integer input. Rounding works on the decimal digits of a
 * number, through roundDecimal, so values such as 2.675 round as written. kv_avg is a window
 * aggregate whose running state lives in SQLite's aggregate context and is copied through a local
 * Average on every step. isNumeric and roundDecimal are also exported for other code.
 */
#include "SqliteNumbers.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace {

QString textOf(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void round(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    }
    // The place count is truncated to an integer; a NULL in any argument has already returned
    // NULL.
    const int places = int(sqlite3_value_int64(argv[1]));
    // A nonzero third argument selects truncation, as in ROUND(x, p, 1).
    const bool truncate = argc == 3 && sqlite3_value_double(argv[2]) != 0;
    // sqlite3_value_numeric_type applies numeric conversion, so a text such as '1250' is handled
    // as the integer 1250.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(argv[0]);
        // An integer has no fraction, so rounding at zero or more decimal places leaves it
        // unchanged.
        if (places >= 0)
            return sqlite3_result_int64(ctx, x);
        if (places < -18)
            return sqlite3_result_int64(ctx, 0);
        // Example: round(1250, -2) passes "1250", keeps 2 digits, sees '5', carries to "13" and
        // pads it to "1300".
        const QString rounded = SqliteNumbers::roundDecimal(QString::number(x), places, truncate);
        return sqlite3_result_int64(ctx, rounded.toLongLong());
    }
    const double x = sqlite3_value_double(argv[0]);
    // Fifteen significant digits drop binary noise. For example, 2.675 is written "2.675", so
    // rounding to 2 places gives 2.68 rather than 2.67.
    const QString written = QString::number(x, 'g', 15);
    if (written.contains(u'e') || written.contains(u'n') || written.contains(u'i')) { // huge, tiny, nan, inf
        // These go through binary arithmetic: x is multiplied by ten to the power of `places`,
        // rounded half away from zero or truncated, and divided back.
        const double scale = std::pow(10.0, places);
        const double scaled = x * scale;
        return sqlite3_result_double(ctx, (truncate ? std::trunc(scaled) : std::round(scaled)) / scale);
    }
    sqlite3_result_double(ctx, SqliteNumbers::roundDecimal(written, places, truncate).toDouble());
}

void isnumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    // A NULL or a blob gives 0; only a text is checked against the number form.
    sqlite3_result_int(ctx, type == SQLITE_TEXT && SqliteNumbers::isNumeric(textOf(argv[0])));
}

// CAST to a number type: numbers as they are (integers truncate a fraction), texts only when
// they are numbers.
void convert(sqlite3_context *ctx, sqlite3_value *v, bool integer)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return integer ? sqlite3_result_int64(ctx, sqlite3_value_int64(v))
                       : sqlite3_result_double(ctx, sqlite3_value_double(v));
    case SQLITE_FLOAT:
        return integer ? sqlite3_result_int64(ctx, sqlite3_int64(std::trunc(sqlite3_value_double(v))))
                       : sqlite3_result_double(ctx, sqlite3_value_double(v));
    default:
        break;
    }
    // After trimming, an integer cast accepts only an optional sign followed by digits, so '1.5'
    // fails even though the stored real 1.5 truncates to 1.
    const QString text = textOf(v).trimmed();
    bool ok = false;
    if (integer) {
        static const QRegularExpression whole(u"^[+-]?\\d+$"_qs);
        // toLongLong fails on a value outside the 64-bit range, so '99999999999999999999' falls
        // through to the conversion error.
        const qint64 n = whole.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
        if (ok)
            return sqlite3_result_int64(ctx, n);
    } else {
        // Accepts forms such as '1.', '.5' and '-2e3'; words like 'inf' and hexadecimal texts do
        // not match.
        static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_qs);
        const double d = number.match(text).hasMatch() ? text.toDouble(&ok) : 0;
        if (ok)
            return sqlite3_result_double(ctx, d);
    }
    // The message quotes the untrimmed original value; blobs also reach this point.
    const QByteArray message = u"Conversion failed when converting the varchar value '%1' to data type %2."_qs
                                   .arg(textOf(v), integer ? u"int"_qs : u"float"_qs)
                                   .toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

void kvInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    convert(ctx, argv[0], true);
}
void kvReal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    convert(ctx, argv[0], false);
}

void kvNonzero(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_numeric_type(argv[0]);
    // Zero in any numeric form (0, 0.0, or the text '0') raises SQL Server's error; NULL and other
    // values pass through unchanged, so the function can wrap a divisor.
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_value_double(argv[0]) == 0)
        return sqlite3_result_error(ctx, "Divide by zero error encountered.", -1);
    sqlite3_result_value(ctx, argv[0]);
}

// AVG: of integers an integer (truncated), as the server's int average; of anything else a real.
struct Average
{
    // A long double keeps sums of large 64-bit integers exact over more values than a double can.
    long double sum = 0;
    sqlite3_int64 count = 0;
    sqlite3_int64 fractions = 0; // values that were not integers
};

// SQLite's aggregate context is only 8-byte aligned and a long double needs 16, so the running
// state is copied in and out of it rather than used in place.
void *averageContext(sqlite3_context *ctx, bool create)
{
    // SQLite zeroes the context when it first allocates it, so the first copy-in yields an empty
    // Average. With create false, the result is null if no row ever reached averageAdd.
    return sqlite3_aggregate_context(ctx, create ? int(sizeof(Average)) : 0);
}

void averageAdd(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    // NULLs are skipped, as AVG skips them; numeric texts count as numbers.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    void *stored = averageContext(ctx, true);
    if (!stored)
        return sqlite3_result_error_nomem(ctx);
    Average a;
    std::memcpy(&a, stored, sizeof a);
    // The sign is -1 when a row leaves the window frame, which removes its value, its count and
    // its fraction mark.
    a.sum += sign * (type == SQLITE_INTEGER ? (long double)sqlite3_value_int64(v)
                                            : (long double)sqlite3_value_double(v));
    a.count += sign;
    if (type != SQLITE_INTEGER)
        a.fractions += sign;
    std::memcpy(stored, &a, sizeof a);
}

void averageStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    averageAdd(ctx, argv[0], 1);
}
void averageInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    averageAdd(ctx, argv[0], -1);
}

// Used both for the final result and for each window value. With no rows the result is NULL; for 1
// and 2 the mean 1.5 becomes 1, but adding one real value makes the result a real.
void averageValue(sqlite3_context *ctx)
{
    const void *stored = averageContext(ctx, false);
    if (!stored)
        return sqlite3_result_null(ctx);
    Average a;
    std::memcpy(&a, stored, sizeof a);
    if (a.count == 0)
        return sqlite3_result_null(ctx);
    const long double mean = a.sum / a.count;
    if (a.fractions == 0)
        return sqlite3_result_int64(ctx, sqlite3_int64(std::trunc(mean)));
    sqlite3_result_double(ctx, double(mean));
}

} // namespace

namespace SqliteNumbers {

bool isNumeric(const QString &text)
{
    // Sign and currency symbol in either order, digits with thousands separators, a point, an
    // exponent only after a digit; a lone sign, symbol or point converts to money.
    static const QRegularExpression form(
        u"^\\s*[+-]?\\s*[$£€¥¢]?\\s*[+-]?\\s*[\\d,]*(\\.\\d*)?((?<=\\d)[eEdD][+-]?\\d+)?\\s*$"_qs);
    // The blank check comes first because every part of the pattern is optional, so an empty text
    // would match it.
    return !text.trimmed().isEmpty() && form.match(text).hasMatch();
}

// Works on a plain decimal string with an optional sign and point and no exponent. The digits are
// rounded at position whole.size() + places, a carry runs leftward, and the point is put back.
QString roundDecimal(const QString &value, int places, bool truncate)
{
    const bool negative = value.startsWith(u'-');
    QString body = negative || value.startsWith(u'+') ? value.mid(1) : value;
    const qsizetype point = body.indexOf(u'.');
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    QString digits = whole + fraction;
    const qsizetype keep = whole.size() + places; // digits kept from the left
    // No digit is dropped, e.g. "2.5" at 3 places, so the input is returned unchanged.
    if (keep >= digits.size())
        return value;
    // When keep is negative, the rounding place lies left of every digit and nothing rounds up.
    // For example, "45" at -3 places gives "00".
    bool up = !truncate && keep >= 0 && digits[keep] >= u'5';
    QString kept = keep > 0 ? digits.left(keep) : QString();
    for (qsizetype i = kept.size() - 1; up && i >= 0; --i) {
        if (kept[i] == u'9') {
            kept[i] = u'0';
        } else {
            kept[i] = QChar(kept[i].unicode() + 1);
            up = false;
        }
    }
    // Example: "55" at -2 places has keep 0 and digit '5', so the empty kept part becomes "1" and
    // then, after padding, "100".
    if (up) { // 9.99 -> 10.0, or 5 rounded at a place left of every digit
        kept.prepend(u'1');
    }
    // A carry that added a digit widens the whole part by one. For example, "99.5" at 0 places
    // becomes "100" with a whole part of 3 digits.
    const qsizetype wholeSize = whole.size() + (kept.size() > std::max<qsizetype>(keep, 0) ? 1 : 0);
    // Negative places pad with zeros, e.g. "13" becomes "1300".
    kept = kept.leftJustified(wholeSize, u'0');
    QString result = kept.left(wholeSize);
    if (kept.size() > wholeSize)
        result += u'.' + kept.mid(wholeSize);
    // An empty whole part that does not round up gives an empty result; for example, ".4" at 0
    // places becomes "0".
    if (result.isEmpty())
        result = u"0"_qs;
    return negative ? u'-' + result : result;
}

void registerAll(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // The one-argument round stays SQLite's own; these replace only the two-argument form and add
    // the three-argument one.
    sqlite3_create_function_v2(db, "round", 2, flags, nullptr, round, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "round", 3, flags, nullptr, round, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "isnumeric", 1, flags, nullptr, isnumeric, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kv_int", 1, flags, nullptr, kvInt, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kv_real", 1, flags, nullptr, kvReal, nullptr, nullptr, nullptr);
    // averageValue serves as both the final and the value callback, and averageInverse lets SQLite
    // slide the window frame without summing it again.
    sqlite3_create_window_function(db, "kv_avg", 1, flags, nullptr, averageStep, averageValue, averageValue,
                                   averageInverse, nullptr);
    sqlite3_create_function_v2(db, "kv_nonzero", 1, flags, nullptr, kvNonzero, nullptr, nullptr, nullptr);
}

} // namespace SqliteNumbers
