#pragma once

struct sqlite3;

// What every connection of ours registers on an SQLite database: the Spanish case-insensitive
// NOCASE collation and LIKE, and the functions that translated statements call. Every program that
// opens the database must register the same, or indexes sorted by NOCASE read wrong.
//
// Collation NOCASE (replaces SQLite's): as SQL Server's Modern_Spanish_CI_AS, letter case ignored
//   (á = Á, ñ = Ñ), accents kept (a <> á, a sorts before á), ñ a letter of its own after n, trailing
//   blanks ignored ('ADMIN ' = 'admin').
// like(pattern, value[, escape]) (replaces SQLite's): SQL Server's LIKE, case ignored as above,
//   with [abc], [a-z] and [^abc] classes.
// upper(x), lower(x) (replace SQLite's): for every letter, not only ASCII ones.
// len(x): length without trailing blanks.            charindex(find, text[, start]): 1-based, 0 if absent.
// kv_left(x, n), kv_right(x, n): LEFT and RIGHT (both are keywords in SQLite).
// replicate(x, n), space(n).
// getdate(): local date and time as "YYYY-MM-DD HH:MM:SS", the form dates are stored in.
// dateadd(part, n, date), datediff(part, a, b), datepart(part, date), datename(part, date):
//   part is a text ('day', 'dd', 'd', 'month', 'mm', 'year', 'hour', 'minute', ...); results are ISO
//   texts or integers as SQL Server counts them (datediff counts boundaries crossed).
// year(d), month(d), day(d), isdate(x).
// And those of SqliteNumbers and SqliteTexts.
// kv_convert_text(value, style): CONVERT(varchar, value, style); an ISO date text is written in
//   the style (103 dd/mm/yyyy, 108 hh:mi:ss, 112 yyyymmdd, 120 yyyy-mm-dd hh:mi:ss, 1-5, 10-12,
//   20-23, 100-105, 110-112, 121, 126), other values come back as text unchanged.
// kv_convert_datetime(value, style): CONVERT(datetime, value, style) as an ISO text; reads ISO,
//   yyyymmdd, dd/mm/yyyy (mm/dd/yyyy for styles 1, 101, 10, 110) and a number of days since
//   1900-01-01. A text that is no date fails with SQL Server's message "Conversion failed when
//   converting date and/or time from character string." (native error 241 there).
namespace SqliteFunctions {
void registerAll(sqlite3 *db);
}
