#pragma once

namespace ConformanceRows {

inline const QList<ConformanceRow> &functions()
{
    static const QList<ConformanceRow> rows = {
    };
    return rows;
}

} // namespace ConformanceRows
