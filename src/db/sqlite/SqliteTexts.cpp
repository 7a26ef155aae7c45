/*
 * Registers SQL Server's text functions on a SQLite connection: kv_substring, stuff, reverse,
 * ascii and datalength, plus a three-argument replace that takes the place of the engine's own on
 * this connection. Each is a scalar callback that reads its text arguments as UTF-8 into a QString
 * and works on UTF-16 code units. Text results go through resultText, which hands the engine a
 * copy.
 */
#include "SqliteTexts.h"

#include <QString>
#include <sqlite3.h>

#include <cmath>

namespace {

QString textOf(sqlite3_value *v)
{
    // The length comes from sqlite3_value_bytes, so text with embedded NUL characters keeps them.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// A numeric argument truncated toward zero: 2.9 gives 2 and -2.9 gives -2. Text that is no number
// reads as 0.
qint64 whole(sqlite3_value *v)
{
    return qint64(std::trunc(sqlite3_value_double(v)));
}

// SUBSTRING as the server does it: positions before 1 still use up the length. Start 0 with length
// 3 gives from 1 and count 2, so 'abcd' yields 'ab'; start 2 with length 2 yields 'bc'. A start
// past the end gives empty text, and a blob is cut by bytes.
void substring(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 start = whole(argv[1]);
    const qint64 length = whole(argv[2]);
    if (length < 0)
        return sqlite3_result_error(ctx, "Invalid length parameter passed to the substring function.", -1);
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 count = std::max<qint64>(start + length - from, 0);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_value_blob(argv[0])),
                               sqlite3_value_bytes(argv[0]));
        const QByteArray part = bytes.mid(from - 1, count);
        return sqlite3_result_blob(ctx, part.constData(), int(part.size()), SQLITE_TRANSIENT);
    }
    const QString text = textOf(argv[0]);
    resultText(ctx, from > text.size() ? QString() : text.mid(from - 1, count));
}

void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString text = textOf(argv[0]);
    const QString find = textOf(argv[1]);
    // Matching ignores letter case. An empty search text leaves the text as it was rather than
    // matching everywhere.
    if (!find.isEmpty())
        text.replace(find, textOf(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, text);
}

// STUFF: NULL for a start outside the text or a negative length.
void stuff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Only the first three arguments make the result NULL; a NULL replacement inserts nothing, so
    // the range is just deleted.
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    QString text = textOf(argv[0]);
    const qint64 start = whole(argv[1]);
    const qint64 length = whole(argv[2]);
    if (start < 1 || start > text.size() || length < 0)
        return sqlite3_result_null(ctx);
    // E.g. stuff('abcdef', 2, 3, 'X') replaces 'bcd' and gives 'aXef'. A length running past the
    // end removes the rest of the text.
    text.replace(start - 1, length, sqlite3_value_type(argv[3]) == SQLITE_NULL ? QString() : textOf(argv[3]));
    (void)argc;
    resultText(ctx, text);
}

void reverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    QString reversed;
    reversed.reserve(text.size());
    // A surrogate pair is copied in its original order, so a character outside the basic plane
    // stays whole after the reversal.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i].isLowSurrogate() && i > 0) {
            reversed += text[i - 1];
            reversed += text[i];
            --i;
        } else {
            reversed += text[i];
        }
    }
    resultText(ctx, reversed);
}

void ascii(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString text = sqlite3_value_type(argv[0]) == SQLITE_NULL ? QString() : textOf(argv[0]);
    if (text.isEmpty())
        return sqlite3_result_null(ctx);
    // The first UTF-16 code unit, so a character above 255 gives its full code. NULL and empty
    // text give NULL.
    sqlite3_result_int(ctx, text[0].unicode());
}

// DATALENGTH: characters of a text (the server's single-byte varchar), bytes of a binary value.
void datalength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_BLOB:
        return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    // Integers count 4 and reals 8, the sizes of the server's int and float, whatever the value.
    case SQLITE_INTEGER:
        return sqlite3_result_int(ctx, 4);
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, 8);
    default:
        // Text counts UTF-16 code units: one per character, two for a character outside the basic
        // plane.
        return sqlite3_result_int64(ctx, textOf(argv[0]).size());
    }
}

} // namespace

namespace SqliteTexts {

void registerAll(sqlite3 *db)
{
    // Deterministic and innocuous let the functions appear in indexes, views and triggers.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "kv_substring", 3, flags, nullptr, substring, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "replace", 3, flags, nullptr, replace, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "stuff", 4, flags, nullptr, stuff, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "reverse", 1, flags, nullptr, reverse, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ascii", 1, flags, nullptr, ascii, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "datalength", 1, flags, nullptr, datalength, nullptr, nullptr, nullptr);
}

} // namespace SqliteTexts
