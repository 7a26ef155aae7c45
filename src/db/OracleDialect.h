#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The textual rewrites that turn the suite's SQL Server statements into Oracle's dialect.
// They do not parse SQL: a match inside a quoted value or a name is rewritten as well.
namespace OracleDialect {

// Row limits, LEN, bracketed names, date literals, CHARINDEX, CONVERT, comparisons with '',
// date style 103, SUBSTRING and ISNULL. Throws Failure 5 for an unclosed quote.
QString translate(const QString &statement);

// Only the row limit (TOP n * ...) and the single word LEN. Throws Failure 5 for a TOP without "*".
QString translateTop(const QString &statement);

// A quoted text that reads as a date, as the suite's users write them (day/month/year),
// or as year-month-day.
std::optional<QDate> readDate(const QString &text);

} // namespace OracleDialect
