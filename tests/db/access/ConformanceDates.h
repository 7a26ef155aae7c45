#pragma once

namespace ConformanceRows {

inline const QList<ConformanceRow> &dates()
{
    static const QList<ConformanceRow> rows = {
    };
    return rows;
}

} // namespace ConformanceRows
