#pragma once

#include "TextBlocks.h"

#include <QList>
#include <QStringView>
#include <Qt>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sort and search keys of one column of a list: every cell's SpanishOrder key (or a key made
// by the caller), the keys one after another in one buffer, so building, sorting and scanning them
// allocates nothing per row. Shared by the lookup list and the request list.
class SortKeys
{
public:
    static bool startsWith(std::u16string_view key, std::u16string_view wanted)
    {
        return key.size() >= wanted.size() && key.compare(0, wanted.size(), wanted) == 0;
    }

    // Adds the SpanishOrder key of a text.
    void append(QStringView text);
    // The same for a text that many rows hold in one storage (texts kept once, RepeatedTexts): the
    // key made lately for that storage is taken again. The texts must stay as they are while the
    // keys are appended.
    void appendShared(QStringView text);
    // Adds a key as it is (units that already compare as wanted).
    void appendKey(std::u16string_view key);
    int size() const { return int(m_spans.size()); }
    // Prepares room for `rows` keys.
    void reserve(qsizetype rows) { m_spans.reserve(rows); }
    std::u16string_view key(int r) const
    {
        const Span &s = m_spans.at(r);
        return {s.text, size_t(s.length)};
    }

    // Key positions in ascending or descending key order; equal keys keep their order.
    // `between`, when given, runs every few thousand rows of each of the sort's passes (a long
    // list's window answers then).
    // With `through`, the keys sorted are key(through[0]), key(through[1]) ..., and the positions
    // returned are positions in `through`: keys kept in one order are sorted as another lists them.
    std::vector<int> sortedRows(Qt::SortOrder order, const std::function<void()> &between = {},
                                std::span<const int> through = {}) const;
    // Puts key rows[i] at position i. Only the references move, which is what a binary search
    // needs; laidOut() is then false.
    void reorder(const std::vector<int> &rows);
    // Keys whose texts lie one after another in key order, so a scan reads memory straight
    // through: true when they were appended in order (or laid out again since).
    bool laidOut() const { return m_laidOut; }
    // Copies the keys' texts in key order.
    void layOut();
    // The first position whose key starts with `wanted`; -1 when none. A scan over a summary of
    // each key (its first characters after the beginning all keys share), made on first use.
    int findPrefix(std::u16string_view wanted) const;
    // Among the keys starting with `wanted` whose rank[key] is below `limit`, the one of the
    // lowest rank; -1 when none. For keys kept in one order and searched in another (rank: the
    // place of each key in that other order).
    int findPrefix(std::u16string_view wanted, std::span<const int> rank, int limit) const;
    // Makes that summary now, so that the first search does not pay for it.
    void prepareSearch() const;

    bool padded = false; // a cell had blanks around it that the keys left out
    bool stale = false;  // a cell changed: the keys must be built again before use

private:
    struct Span
    {
        const char16_t *text;
        qsizetype length;
    };
    // The beginning every key shares, in characters.
    size_t sharedBeginning(const std::function<void()> &between) const;
    TextBlocks m_text;
    QList<Span> m_spans;
    // The keys made by appendShared, by the storage of their texts.
    struct Made
    {
        const QChar *text = nullptr;
        qsizetype length = -1;
        Span span{};
    };
    std::vector<Made> m_made;
    bool m_laidOut = true;
    // The search summary: for each key, HeadChars characters after the shared beginning.
    mutable std::vector<quint64> m_heads;
    mutable size_t m_common = 0;
};
