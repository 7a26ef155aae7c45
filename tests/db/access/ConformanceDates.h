/*
 * Supplies the date rows of the conformance table. Two setup scripts build scratch tables, and
 * each ConformanceRow pairs a statement with the result SQL Server gives, along with a source
 * string that is only carried along. The rows cover comparisons of datetime and date columns with
 * quoted literals in several forms, ordering and MAX, an update checked by a later query, CONVERT
 * output styles applied to one stored value, conversions of literal text, and DATEDIFF, DATEADD,
 * DATEPART, YEAR and ISDATE. Rows with an empty setup run on no table.
 */
#pragma once

// Date and datetime columns compared with quoted dates in SQL Server's unambiguous forms;
// conversions to and from datetime with milliseconds and styles; date functions.
namespace ConformanceRows {

namespace {
// Four stamps around one day: id 1 at 2024-01-05 00:00, id 2 at 2024-01-05 13:39:17.090, id 3 at
// 2024-01-06 00:00 and id 4 at 2024-01-04 23:59:59, inserted with positional, named and reversed
// column lists. The expected results follow from these. d < '20240105' keeps only 4. BETWEEN
// '20240105' AND '20240106' is inclusive and keeps 3, which sits exactly on the upper bound. ORDER
// BY d gives 4, 1, 2, 3. After id 1 moves to 2024-01-07, d > '2024-01-06' returns only 1, because
// 3 equals that bound.
constexpr const char *Stamps = "CREATE TABLE kv_c (id int, d datetime)\n"
                               "INSERT INTO kv_c VALUES (1, '2024-01-05')\n"
                               "INSERT INTO kv_c (id, d) VALUES (2, '2024-01-05 13:39:17.090')\n"
                               "INSERT INTO kv_c VALUES (3, '20240106')\n"
                               "INSERT INTO kv_c (d, id) VALUES ('2024-01-04T23:59:59', 4)";
// Two date values in January 2024, the second on the 31st, so BETWEEN '20240101' AND '20240131'
// returns both.
constexpr const char *Days = "CREATE TABLE kv_d (k int, f date)\n"
                             "INSERT INTO kv_d VALUES (1, '20240105')\n"
                             "INSERT INTO kv_d VALUES (2, '2024-01-31')";
// Source text shared by the rows that compare against quoted literals; it is stored in the source
// field and never executed.
constexpr const char *Formats =
    "learn.microsoft.com/sql/t-sql/data-types/datetime-transact-sql, supported string "
    "literal formats: ISO 8601 (YYYY-MM-DDThh:mm:ss[.mmm]) and unseparated (YYYYMMDD "
    "[hh:mm:ss[.mmm]]) are not affected by SET DATEFORMAT or SET LANGUAGE";
constexpr const char *Styles = "CAST and CONVERT (Transact-SQL), date and time styles table";
// Source text for the six DATEDIFF rows. Their two instants lie a fraction of a second apart on
// either side of a year boundary, so each part from year down to second crosses exactly one
// boundary and every row expects 1.
constexpr const char *Datediff =
    "learn.microsoft.com/sql/t-sql/functions/datediff-transact-sql, example: "
    "DATEDIFF(<part>, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000') "
    "returns 1 for every part";
} // namespace

// Builds the list once, on the first call, and returns a reference that stays valid for the life
// of the program; all() concatenates it with the other groups.
inline const QList<ConformanceRow> &dates()
{
    // Expected cells that start with a quote compare as exact text, so the style rows also fix
    // spacing: style 100 on id 2 gives 'Jan  5 2024  1:39PM' with a padded day and hour, and style
    // 0 on id 1 shows midnight as 12:00AM. Other traced values: DATEPART(millisecond) of .090 is
    // 90; DATEADD of one month to 2024-01-31 lands on 2024-02-29 because 2024 is a leap year;
    // DATEADD of -5 days to 20240103 crosses into 20231229; ISDATE rejects 2024-02-30.
    static const QList<ConformanceRow> rows = {
        {"datetime = 'yyyy-mm-dd'", Stamps, "SELECT id FROM kv_c WHERE d = '2024-01-05'", "", "1", "",
         Formats},
        {"datetime = 'yyyymmdd'", Stamps, "SELECT id FROM kv_c WHERE d = '20240105'", "", "1", "", Formats},
        {"datetime = with milliseconds", Stamps, "SELECT id FROM kv_c WHERE d = '2024-01-05 13:39:17.090'",
         "", "2", "", Formats},
        {"datetime = ISO 8601 with T", Stamps, "SELECT id FROM kv_c WHERE d = '2024-01-05T13:39:17.090'", "",
         "2", "", Formats},
        {"datetime = 'yyyymmdd hh:mi:ss.mmm'", Stamps,
         "SELECT id FROM kv_c WHERE d = '20240105 13:39:17.090'", "", "2", "", Formats},
        {"written date on the left", Stamps, "SELECT id FROM kv_c WHERE '20240106' = d", "", "3", "",
         Formats},
        {"datetime < 'yyyymmdd'", Stamps, "SELECT id FROM kv_c WHERE d < '20240105'", "", "4", "", Formats},
        {"datetime >= and < a day", Stamps,
         "SELECT id FROM kv_c WHERE d >= '2024-01-05T00:00:00' AND d < '2024-01-06' ORDER BY id", "", "1\n2",
         "", Formats},
        {"datetime > 'yyyymmdd hh:mi'", Stamps, "SELECT id FROM kv_c WHERE d > '20240105 13:00' ORDER BY id",
         "", "2\n3", "", Formats},
        {"datetime <> 'yyyy-mm-dd'", Stamps, "SELECT COUNT(*) FROM kv_c WHERE d <> '2024-01-05'", "", "3", "",
         Formats},
        {"between 'yyyymmdd' and 'yyyymmdd'", Stamps,
         "SELECT id FROM kv_c WHERE d BETWEEN '20240105' AND '20240106' ORDER BY id", "", "1\n2\n3", "",
         "learn.microsoft.com/sql/t-sql/language-elements/between-transact-sql, example: BETWEEN with "
         "datetime values "
         "('20011212' AND '20020105')"},
        {"between with a time", Stamps,
         "SELECT id FROM kv_c WHERE d BETWEEN '2024-01-05' AND '2024-01-05 23:59:59' ORDER BY id", "", "1\n2",
         "", "learn.microsoft.com/sql/t-sql/language-elements/between-transact-sql"},
        {"not between", Stamps, "SELECT id FROM kv_c WHERE d NOT BETWEEN '20240105' AND '20240106'", "", "4",
         "", "learn.microsoft.com/sql/t-sql/language-elements/between-transact-sql"},
        {"ordered by datetime", Stamps, "SELECT id FROM kv_c ORDER BY d", "", "4\n1\n2\n3", "", Formats},
        {"max of datetime", Stamps, "SELECT CONVERT(varchar(23), MAX(d), 121) FROM kv_c", "",
         "'2024-01-06 00:00:00.000", "", Styles},
        {"stored milliseconds read back", Stamps, "SELECT DATEPART(millisecond, d) FROM kv_c WHERE id = 2",
         "", "90", "", "learn.microsoft.com/sql/t-sql/functions/datepart-transact-sql"},
        {"update with a written date", Stamps, "UPDATE kv_c SET d = '20240107' WHERE id = 1",
         "SELECT id FROM kv_c WHERE d > '2024-01-06' ORDER BY id", "1", "", Formats},
        {"date = 'yyyy-mm-dd'", Days, "SELECT k FROM kv_d WHERE f = '2024-01-05'", "", "1", "",
         "learn.microsoft.com/sql/t-sql/data-types/date-transact-sql, supported string literal formats"},
        {"date between 'yyyymmdd'", Days,
         "SELECT k FROM kv_d WHERE f BETWEEN '20240101' AND '20240131' ORDER BY k", "", "1\n2", "",
         "learn.microsoft.com/sql/t-sql/data-types/date-transact-sql"},
        {"style 121 with milliseconds", Stamps, "SELECT CONVERT(varchar(23), d, 121) FROM kv_c WHERE id = 2",
         "", "'2024-01-05 13:39:17.090", "", "CAST and CONVERT, style 121: yyyy-mm-dd hh:mi:ss.mmm (24h)"},
        {"style 126", Stamps, "SELECT CONVERT(varchar(30), d, 126) FROM kv_c WHERE id = 2", "",
         "'2024-01-05T13:39:17.090", "", "CAST and CONVERT, style 126: yyyy-mm-ddThh:mi:ss.mmm (no spaces)"},
        {"style 120", Stamps, "SELECT CONVERT(varchar(19), d, 120) FROM kv_c WHERE id = 2", "",
         "'2024-01-05 13:39:17", "", "CAST and CONVERT, style 120: yyyy-mm-dd hh:mi:ss (24h)"},
        {"style 103", Stamps, "SELECT CONVERT(varchar(10), d, 103) FROM kv_c WHERE id = 2", "", "'05/01/2024",
         "", "CAST and CONVERT, style 103: dd/mm/yyyy"},
        {"style 101", Stamps, "SELECT CONVERT(varchar(10), d, 101) FROM kv_c WHERE id = 2", "", "'01/05/2024",
         "", "CAST and CONVERT, style 101: mm/dd/yyyy"},
        {"style 112", Stamps, "SELECT CONVERT(varchar(8), d, 112) FROM kv_c WHERE id = 2", "", "'20240105",
         "", "CAST and CONVERT, style 112: yyyymmdd"},
        {"style 108", Stamps, "SELECT CONVERT(varchar(8), d, 108) FROM kv_c WHERE id = 2", "", "'13:39:17",
         "", "CAST and CONVERT, style 108: hh:mi:ss"},
        {"style 100", Stamps, "SELECT CONVERT(varchar(30), d, 100) FROM kv_c WHERE id = 2", "",
         "'Jan  5 2024  1:39PM", "", "CAST and CONVERT, style 100: mon dd yyyy hh:miAM (or PM)"},
        {"style 0", Stamps, "SELECT CONVERT(varchar(30), d, 0) FROM kv_c WHERE id = 1", "",
         "'Jan  5 2024 12:00AM", "", "CAST and CONVERT, style 0: mon dd yyyy hh:miAM (or PM)"},
        {"cast of ISO 8601 text to datetime keeps milliseconds", "",
         "SELECT CONVERT(varchar(23), CAST('2006-04-25T15:50:59.997' AS datetime), 121)", "",
         "'2006-04-25 15:50:59.997", "",
         "CAST and CONVERT, example: CAST('2006-04-25T15:50:59.997' AS DATETIME) gives 2006-04-25 "
         "15:50:59.997"},
        {"convert of ISO 8601 text with style 126", "",
         "SELECT CONVERT(varchar(23), CONVERT(datetime, '2006-04-25T15:50:59.997', 126), 121)", "",
         "'2006-04-25 15:50:59.997", "",
         "CAST and CONVERT, example: CONVERT(DATETIME, '2006-04-25T15:50:59.997', 126) gives 2006-04-25 "
         "15:50:59.997"},
        {"convert from style 103", "",
         "SELECT CONVERT(varchar(10), CONVERT(datetime, '25/03/2024', 103), 112)", "", "'20240325", "",
         "CAST and CONVERT, style 103 read as dd/mm/yyyy"},
        {"convert from style 101", "",
         "SELECT CONVERT(varchar(10), CONVERT(datetime, '03/25/2024', 101), 112)", "", "'20240325", "",
         "CAST and CONVERT, style 101 read as mm/dd/yyyy"},
        {"cast to date", "", "SELECT CONVERT(varchar(10), CAST('2024-01-05 13:39:17.090' AS date), 120)", "",
         "'2024-01-05", "",
         "learn.microsoft.com/sql/t-sql/data-types/date-transact-sql: converting datetime to date drops the "
         "time"},
        {"datediff: year", "",
         "SELECT DATEDIFF(year, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"datediff: month", "",
         "SELECT DATEDIFF(month, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"datediff: day", "",
         "SELECT DATEDIFF(day, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"datediff: hour", "",
         "SELECT DATEDIFF(hour, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"datediff: minute", "",
         "SELECT DATEDIFF(minute, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"datediff: second", "",
         "SELECT DATEDIFF(second, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')", "", "1", "",
         Datediff},
        {"dateadd: month end", "", "SELECT CONVERT(varchar(10), DATEADD(month, 1, '2024-01-31'), 120)", "",
         "'2024-02-29", "",
         "learn.microsoft.com/sql/t-sql/functions/dateadd-transact-sql: the last day of the return month "
         "when the day "
         "does not exist in it"},
        {"dateadd: days", "", "SELECT CONVERT(varchar(10), DATEADD(day, -5, '20240103'), 112)", "",
         "'20231229", "", "learn.microsoft.com/sql/t-sql/functions/dateadd-transact-sql"},
        {"datepart of 0", "", "SELECT DATEPART(year, 0), DATEPART(month, 0), DATEPART(day, 0)", "",
         "1900|1|1", "",
         "learn.microsoft.com/sql/t-sql/functions/datepart-transact-sql, example: DATEPART(year, 0) returns "
         "1900"},
        {"year, month, day", "", "SELECT YEAR('2024-01-05'), MONTH('2024-01-05'), DAY('20240105')", "",
         "2024|1|5", "", "learn.microsoft.com/sql/t-sql/functions/year-transact-sql"},
        {"year of 0", "", "SELECT YEAR(0), MONTH(0), DAY(0)", "", "1900|1|1", "",
         "learn.microsoft.com/sql/t-sql/functions/year-transact-sql, example: YEAR(0) returns 1900"},
        {"isdate", "", "SELECT ISDATE('20240105'), ISDATE('2024-02-30'), ISDATE('abc')", "", "1|0|0", "",
         "learn.microsoft.com/sql/t-sql/functions/isdate-transact-sql"},
    };
    return rows;
}

} // namespace ConformanceRows
