#pragma once

#include <QList>

// One case of T-SQL whose result SQL Server documents.
//   setup      statements that make the scratch tables kv_c / kv_d (dropped before every row)
//   statement  the statement under test
//   query      read after it (for a statement that writes), else ""
//   expected   SQL Server's result: rows on lines, cells split by "|", NULL for null; a cell
//              written 'x is that exact text, others compare as numbers or dates too;
//              "!" when SQL Server itself raises an error
//   refusedOn  "sqlite", "postgres" or "both": the engine refuses the construct with an error
//              (it cannot give SQL Server's answer faithfully); "" when it must give the result
//   source     where SQL Server documents the result: its reference page and the example
struct ConformanceRow
{
    const char *name;
    const char *setup;
    const char *statement;
    const char *query;
    const char *expected;
    const char *refusedOn;
    const char *source;
};

namespace ConformanceRows {
const QList<ConformanceRow> &writes();
const QList<ConformanceRow> &dates();
const QList<ConformanceRow> &functions();
const QList<ConformanceRow> &texts();

inline const QList<ConformanceRow> &all()
{
    static const QList<ConformanceRow> rows = writes() + dates() + functions() + texts();
    return rows;
}
} // namespace ConformanceRows

#include "ConformanceDates.h"
#include "ConformanceFunctions.h"
#include "ConformanceTexts.h"
#include "ConformanceWrites.h"
