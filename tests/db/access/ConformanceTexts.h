#pragma once

namespace ConformanceRows {

inline const QList<ConformanceRow> &texts()
{
    static const QList<ConformanceRow> rows = {
    };
    return rows;
}

} // namespace ConformanceRows
