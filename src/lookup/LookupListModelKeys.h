#pragma once

#include "LookupListModelText.h"

#include <QList>
#include <QStringView>
#include <Qt>
#include <string>
#include <string_view>
#include <vector>

// The sort and search keys of one column of a lookup list: every cell's SpanishOrder key, the keys
// one after another in one buffer, so building, sorting and scanning them allocates nothing per row.
class LookupListModelKeys
{
public:
    static bool startsWith(std::u16string_view key, std::u16string_view wanted)
    {
        return key.size() >= wanted.size() && key.compare(0, wanted.size(), wanted) == 0;
    }

    void append(QStringView text);
    int size() const { return int(m_spans.size()); }
    // Prepares room for `rows` keys.
    void reserve(qsizetype rows) { m_spans.reserve(rows); }
    std::u16string_view key(int r) const
    {
        const Span &s = m_spans.at(r);
        return {s.text, size_t(s.length)};
    }

    // Key positions in ascending or descending key order; equal keys keep their order.
    std::vector<int> sortedRows(Qt::SortOrder order) const;
    // Puts key rows[i] at position i.
    void reorder(const std::vector<int> &rows);

    bool padded = false; // a cell had blanks around it that the keys left out
    bool stale = false;  // a cell changed: the keys must be built again before use

private:
    struct Span {
        const char16_t *text;
        qsizetype length;
    };
    LookupListModelText m_text;
    QList<Span> m_spans;
};
