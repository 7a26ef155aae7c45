/*
 * Maps the SQL Server-style types that tables declare onto ADO type codes, defined sizes and a
 * ValueKind, and converts stepped column values into QVariant or FieldRef values according to that
 * kind. fromDeclared() reads the first word of a declared type and its parenthesised length;
 * fromStorageClass() covers columns with no declaration. value() converts one column of the
 * current row and uses the column's ColumnCache to reuse text and date storage. dateTimeRef()
 * gives a date column's reference without building a QDateTime. Dates are stored as ISO text
 * written by storageText() and read back by hand-written parsers that accept the same shapes.
 */
#include "SqliteCursorTypes.h"

#include "LocalDateTimes.h"
#include "Utf8Text.h"

#include <QDateTime>
#include <sqlite3.h>

namespace SqliteCursorTypes {

namespace {

// The defined size of long text and long binary columns is the largest int; the wide (n) text
// types get half of it.
constexpr int LongSize = 2147483647;

ColumnType make(int type, int size, ValueKind kind)
{
    return ColumnType{type, size, kind};
}

// The length inside "(n)" or "(p, s)"; -1 for "(max)" or none.
int lengthOf(const QByteArray &args)
{
    if (args.isEmpty())
        return -1;
    bool ok = false;
    const int comma = args.indexOf(',');
    // Only the part before a comma is read, so "(18, 2)" gives 18. Text that is not a number, such
    // as "max", gives -1.
    const int n = (comma < 0 ? args : args.left(comma)).trimmed().toInt(&ok);
    return ok ? n : -1;
}

ColumnType textType(int shortType, int longType, int length, int longSize)
{
    // A positive length keeps the short type. A length of -1 (none or max) or 0 switches to the
    // long type with longSize. Example: varchar(30) gives adVarChar and 30, while varchar(max)
    // gives adLongVarChar and 2147483647.
    if (length > 0)
        return make(shortType, length, ValueKind::Text);
    return make(longType, longSize, ValueKind::Text);
}

// Reads "yyyy-MM-dd[( |T)HH:mm[:ss[.zzz]]]" without the cost of a general parser.
bool digits(const char *p, int n, int &out)
{
    out = 0;
    for (int i = 0; i < n; ++i) {
        // Any non-digit fails the whole field, so a one-digit month such as "yyyy-M-dd" is
        // rejected rather than half read.
        if (p[i] < '0' || p[i] > '9')
            return false;
        out = out * 10 + (p[i] - '0');
    }
    return true;
}

// The fields of a stored date or time, checked as QDate and QTime check them.
struct Stamp
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool parseDate(const char *p, int len, Stamp &s)
{
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only the first ten bytes must form the date; any bytes after them are left to parseDateTime.
    if (len < 10 || p[4] != '-' || p[7] != '-' || !digits(p, 4, s.year) || !digits(p + 5, 2, s.month) ||
        !digits(p + 8, 2, s.day))
        return false;
    // Four digits cannot name a year before 1; the proleptic Gregorian calendar has no year 0.
    if (s.year == 0 || s.month < 1 || s.month > 12 || s.day < 1)
        return false;
    // February gets a 29th day only in leap years. isLeap applies the Gregorian rule: divisible by
    // 4, but not by 100 unless also by 400.
    return s.day <= monthDays[s.month - 1] + (s.month == 2 && isLeap(s.year));
}

bool parseTime(const char *p, int len, Stamp &s)
{
    // Seconds and milliseconds are zeroed first, since "HH:mm" on its own is accepted and leaves
    // them unset.
    s.second = s.msec = 0;
    if (len < 5 || p[2] != ':' || !digits(p, 2, s.hour) || !digits(p + 3, 2, s.minute))
        return false;
    // From eight bytes on, the seconds must follow a colon.
    if (len >= 8 && (p[5] != ':' || !digits(p + 6, 2, s.second)))
        return false;
    // Up to three fraction digits are read and then scaled to milliseconds: ".5" gives 500 and
    // ".25" gives 250. Digits beyond the third are ignored.
    if (len > 9 && p[8] == '.') {
        int n = 0;
        for (int i = 9; i < len && i < 12 && p[i] >= '0' && p[i] <= '9'; ++i, ++n)
            s.msec = s.msec * 10 + (p[i] - '0');
        for (; n < 3; ++n)
            s.msec *= 10;
    }
    // Only the ranges of the time are checked here, so hour 24 and second 60 are refused.
    return s.hour < 24 && s.minute < 60 && s.second < 60;
}

// "yyyy-MM-dd", alone or followed by " " or "T" and a time: a date and time as the engine writes it.
bool parseDateTime(const char *p, int len, Stamp &s)
{
    // Exactly ten bytes is a date at midnight. Otherwise byte 10 must be a blank or a T, and the
    // rest must be a valid time.
    return parseDate(p, len, s) &&
           (len == 10 || ((p[10] == ' ' || p[10] == 'T') && parseTime(p + 11, len - 11, s)));
}

QDate dateOf(const Stamp &s)
{
    return QDate(s.year, s.month, s.day);
}

QTime timeOf(const Stamp &s)
{
    return QTime(s.hour, s.minute, s.second, s.msec);
}

// A local date and time, the zone looked up once per day (LocalDateTimes); a streamed column
// refills the date it handed out last.
QDateTime localDateTime(const Stamp &s, ColumnCache *cache)
{
    // With a cache, the QDateTime it holds is refilled (see ColumnCache). Without one, a
    // per-thread LocalDateTimes keeps its zone lookups across calls.
    if (cache)
        return cache->dates.make(dateOf(s), timeOf(s), &cache->dateTime);
    thread_local LocalDateTimes dates;
    return dates.make(dateOf(s), timeOf(s));
}

QString textOf(const char *p, int len, ColumnCache *cache)
{
    // Without a cache, or for empty text, a fresh QString is made.
    if (!cache || len == 0)
        return QString::fromUtf8(p, len);
    QString &text = cache->text;
    // UTF-8 never takes fewer bytes than UTF-16 code units, so len units are always enough.
    if (!text.isDetached() || text.capacity() < len) {
        text = QString();
        text.reserve(qMax(len, 32));
    }
    if (text.size() != len)
        text.resize(len);
    // decodeWellFormed writes straight into the string's buffer. A negative result sends malformed
    // bytes through QString::fromUtf8 instead, and a shorter result trims the string to the units
    // written. Example: "añ" is 3 bytes but 2 units, so the string is resized from 3 to 2.
    const qsizetype n = Utf8Text::decodeWellFormed(p, len, reinterpret_cast<char16_t *>(text.data()));
    if (n < 0)
        text = QString::fromUtf8(p, len);
    else if (n != len)
        text.resize(n);
    return text;
}

QVariant dateValue(sqlite3_stmt *st, int column, ValueKind kind, ColumnCache *cache)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    const int len = sqlite3_column_bytes(st, column);
    Stamp s;
    // The kind picks the parser, and text that fails it comes back as a string.
    if (kind == ValueKind::Time) {
        if (parseTime(p, len, s))
            return timeOf(s);
    } else if (kind == ValueKind::Date) {
        if (parseDate(p, len, s))
            return dateOf(s);
    } else if (parseDateTime(p, len, s)) {
        return localDateTime(s, cache);
    }
    // Not a date the engine wrote: hand back the text rather than lose it.
    return QString::fromUtf8(p, len);
}

} // namespace

FieldRef dateTimeRef(const char *p, int len)
{
    Stamp s;
    if (!parseDateTime(p, len, s))
        return FieldRef::utf8(p, len);
    // The day number by arithmetic (the Gregorian calendar's, as QDate counts, for the years 1 to
    // 9999 four digits hold): every reader of the column pays it, most without wanting the date.
    const qint64 a = (14 - s.month) / 12;
    const qint64 y = s.year + 4800 - a;
    const qint64 m = s.month + 12 * a - 3;
    // Uses the civil-to-Julian-day formula with years counted from March, so February ends each
    // shifted year. Example: year 2000, month 1, day 1 gives a=1, y=6799 and m=10, and 1 + 306 +
    // 2481635 + 1699 - 67 + 16 - 32045 = 2451545, which is QDate's day number for those fields.
    const qint64 julianDay = s.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    // The time part is the number of milliseconds since midnight.
    return FieldRef::moment(julianDay, ((s.hour * 60 + s.minute) * 60 + s.second) * 1000 + s.msec);
}

ColumnType fromDeclared(const char *declaredType)
{
    if (!declaredType || !*declaredType)
        return {};
    // Case and surrounding blanks are ignored: " VARCHAR (30) " reads as varchar with the
    // arguments "30".
    QByteArray decl = QByteArray(declaredType).trimmed().toLower();
    QByteArray args;
    const int open = decl.indexOf('(');
    if (open >= 0) {
        const int close = decl.indexOf(')', open);
        // When there is no closing parenthesis, the rest of the text is taken as the arguments.
        args = decl.mid(open + 1, close < 0 ? -1 : close - open - 1);
        decl = decl.left(open).trimmed();
    }
    // "varchar(30) collate nocase" style suffixes were cut with the parenthesis; words after a bare type go.
    const int blank = decl.indexOf(' ');
    const QByteArray word = blank < 0 ? decl : decl.left(blank);
    const int n = lengthOf(args);

    // "character varying" counts as varchar; plain "character" falls through to char below.
    if (word == "varchar" || (word == "character" && decl.contains("varying")))
        return textType(Ado::adVarChar, Ado::adLongVarChar, n, LongSize);
    if (word == "nvarchar")
        return textType(Ado::adVarWChar, Ado::adLongVarWChar, n, LongSize / 2);
    // Fixed-length types default to one character when no length is given.
    if (word == "char" || word == "character")
        return make(Ado::adChar, n > 0 ? n : 1, ValueKind::Text);
    if (word == "nchar")
        return make(Ado::adWChar, n > 0 ? n : 1, ValueKind::Text);
    if (word == "text" || word == "clob")
        return make(Ado::adLongVarChar, LongSize, ValueKind::Text);
    if (word == "ntext")
        return make(Ado::adLongVarWChar, LongSize / 2, ValueKind::Text);
    // These map to ADO's four-byte adInteger but read as Int64, so wider values stored in such a
    // column are kept whole. value() still returns an int when the number fits.
    if (word == "int" || word == "integer" || word == "mediumint")
        return make(Ado::adInteger, 4, ValueKind::Int64);
    if (word == "smallint")
        return make(Ado::adSmallInt, 2, ValueKind::Int32);
    if (word == "tinyint")
        return make(Ado::adTinyInt, 1, ValueKind::Int32);
    if (word == "bigint")
        return make(Ado::adBigInt, 8, ValueKind::Int64);
    if (word == "bit" || word == "boolean")
        return make(Ado::adBoolean, 2, ValueKind::Int32);
    if (word == "money")
        return make(Ado::adCurrency, 8, ValueKind::Double);
    if (word == "smallmoney")
        return make(Ado::adCurrency, 4, ValueKind::Double);
    // Decimals are described with a fixed size of 19 whatever their declared precision, and they
    // are read as doubles.
    if (word == "decimal" || word == "numeric")
        return make(Ado::adNumeric, 19, ValueKind::Double);
    if (word == "float" || word == "double")
        return make(Ado::adDouble, 8, ValueKind::Double);
    if (word == "real")
        return make(Ado::adSingle, 4, ValueKind::Double);
    if (word == "datetime" || word == "smalldatetime" || word == "datetime2" || word == "timestamp")
        return make(Ado::adDBTimeStamp, 16, ValueKind::DateTime);
    if (word == "date")
        return make(Ado::adDBDate, 3, ValueKind::Date);
    if (word == "time")
        return make(Ado::adDBTime, 6, ValueKind::Time);
    if (word == "varbinary")
        return n > 0 ? make(Ado::adVarBinary, n, ValueKind::Blob)
                     : make(Ado::adLongVarBinary, LongSize, ValueKind::Blob);
    if (word == "binary")
        return make(Ado::adBinary, n > 0 ? n : 1, ValueKind::Blob);
    if (word == "image" || word == "blob")
        return make(Ado::adLongVarBinary, LongSize, ValueKind::Blob);
    if (word == "uniqueidentifier")
        return make(72, 16, ValueKind::Text); // adGUID
    // Any other declared type is described as wide text of 255 characters, and each of its values
    // is read by its own storage class.
    return make(Ado::adVarWChar, 255, ValueKind::Any);
}

ColumnType fromStorageClass(int storageClass)
{
    // Text and NULL both fall to the default. Kind Any lets value() follow the storage class of
    // each value.
    switch (storageClass) {
    case SQLITE_INTEGER:
        return make(Ado::adInteger, 4, ValueKind::Any);
    case SQLITE_FLOAT:
        return make(Ado::adDouble, 8, ValueKind::Any);
    case SQLITE_BLOB:
        return make(Ado::adLongVarBinary, LongSize, ValueKind::Any);
    default:
        return make(Ado::adVarWChar, 255, ValueKind::Any);
    }
}

QVariant value(sqlite3_stmt *st, int column, ValueKind kind, ColumnCache *cache)
{
    if (kind == ValueKind::Text) {
        // Text columns hold text (numbers written into them read as text); NULL gives no pointer.
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        if (!p)
            return {};
        return textOf(p, sqlite3_column_bytes(st, column), cache);
    }
    const int storage = sqlite3_column_type(st, column);
    switch (storage) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        if (kind == ValueKind::Double)
            return double(sqlite3_column_int64(st, column));
        const qint64 v = sqlite3_column_int64(st, column);
        // Int32 columns always give an int. Other kinds give an int when the value fits in 32 bits
        // and a qlonglong otherwise. Example: 5 gives an int, while 5000000000 gives a qlonglong.
        if (kind == ValueKind::Int32 || (kind != ValueKind::Text && v == qint32(v)))
            return int(v);
        if (kind == ValueKind::Text)
            return QString::number(v);
        return qlonglong(v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, column);
        if (kind == ValueKind::Text)
            return QString::number(v, 'g', 15);
        return v;
    }
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)),
                          sqlite3_column_bytes(st, column));
    // Only text reaches this point. Date kinds parse it, and every other kind hands it back as a
    // string.
    default:
        break;
    }
    switch (kind) {
    case ValueKind::DateTime:
    case ValueKind::Date:
    case ValueKind::Time:
        return dateValue(st, column, kind, cache);
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, column));
    }
    }
}

QString storageText(const QDateTime &value)
{
    // Milliseconds are written only when they are not zero, so whole seconds store as "yyyy-MM-dd
    // HH:mm:ss". parseDateTime reads both forms back.
    return value.toString(value.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString storageText(const QDate &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storageText(const QTime &value)
{
    return value.toString(value.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

} // namespace SqliteCursorTypes
