#include "LookupListModelKeys.h"

#include "SpanishOrder.h"

#include <algorithm>
#include <array>

namespace {

// How many characters after the shared beginning the radix sort orders by.
constexpr size_t HeadChars = 8;

// Characters [skip, skip + 64 / Bits) of a key, Bits bits each, as a number that orders like the text.
template <int Bits>
quint64 head(std::u16string_view key, size_t skip)
{
    quint64 h = 0;
    for (size_t i = skip; i < skip + 64 / Bits; ++i)
        h = (h << Bits) | (i < key.size() ? key[i] : 0);
    return h;
}

// Key positions ordered by the HeadChars characters after `common`, taken Bits bits each (8 when
// every one of them fits, which halves the items the passes move), then by the rest where those are equal.
template <int Bits>
std::vector<int> radixOrder(const LookupListModelKeys &keys, size_t common, bool descending)
{
    constexpr int Words = int(HeadChars) * Bits / 64;
    constexpr int Bytes = Words * 8;
    struct Item {
        std::array<quint64, Words> head;
        int row;
        int length;
    };
    const auto byteOf = [](const Item &item, int b) {
        return size_t((item.head[size_t(Words - 1 - b / 8)] >> (8 * (b % 8))) & 0xFF);
    };
    const int n = keys.size();
    std::vector<Item> items(static_cast<size_t>(n));
    std::vector<std::array<int, 256>> counts(Bytes);
    for (int r = 0; r < n; ++r) {
        Item &item = items[size_t(r)];
        const std::u16string_view key = keys.key(r);
        for (int w = 0; w < Words; ++w) {
            const quint64 h = head<Bits>(key, common + size_t(w) * (64 / Bits));
            item.head[size_t(w)] = descending ? ~h : h;
        }
        item.row = r;
        item.length = int(key.size());
        for (int b = 0; b < Bytes; ++b)
            ++counts[size_t(b)][byteOf(item, b)];
    }

    // A radix sort on those numbers, a byte a pass from the lowest: stable, so equal keys keep
    // their order; passes where every row has the same byte are skipped.
    std::vector<Item> spare(static_cast<size_t>(n));
    for (int b = 0; b < Bytes; ++b) {
        std::array<int, 256> &count = counts[size_t(b)];
        if (std::find(count.begin(), count.end(), n) != count.end())
            continue;
        int offset = 0;
        for (int &c : count) {
            const int k = c;
            c = offset;
            offset += k;
        }
        for (const Item &item : items)
            spare[size_t(count[byteOf(item, b)]++)] = item;
        items.swap(spare);
    }

    // Rows whose first characters after the shared beginning are equal are ordered by the rest.
    const auto rest = [&](const Item &item) { return keys.key(item.row).substr(common); };
    for (int i = 0; i < n;) {
        const int length = items[size_t(i)].length;
        bool tails = size_t(length) > common + HeadChars;
        int j = i + 1;
        for (; j < n && items[size_t(j)].head == items[size_t(i)].head; ++j) {
            const int other = items[size_t(j)].length;
            tails = tails || other != length || size_t(other) > common + HeadChars;
        }
        if (tails)
            std::stable_sort(items.begin() + i, items.begin() + j, [&](const Item &a, const Item &b) {
                const int c = rest(a).compare(rest(b));
                return descending ? c > 0 : c < 0;
            });
        i = j;
    }
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = items[size_t(i)].row;
    return rows;
}

} // namespace

void LookupListModelKeys::append(QStringView text)
{
    const qsizetype length = SpanishOrder::writeKey(m_text.reserve(text.size() * 2), text);
    m_spans.append({m_text.commit(length), length});
}

void LookupListModelKeys::reorder(const std::vector<int> &rows)
{
    QList<Span> spans(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        spans[qsizetype(i)] = m_spans.at(rows[i]);
    m_spans = std::move(spans);
}

std::vector<int> LookupListModelKeys::sortedRows(Qt::SortOrder order) const
{
    const int n = size();
    if (n == 0)
        return {};
    // Keys that share a beginning (codes with leading zeros, "Cuenta ..." lists) are told apart
    // after it: the next characters as numbers order most rows at once.
    size_t common = key(0).size();
    for (int r = 1; r < n && common > 0; ++r) {
        const std::u16string_view a = key(0), b = key(r);
        size_t i = 0;
        while (i < common && i < b.size() && a[i] == b[i])
            ++i;
        common = i;
    }
    bool narrow = true; // every character the passes look at fits in a byte
    for (int r = 0; r < n && narrow; ++r) {
        const std::u16string_view k = key(r);
        for (size_t i = common; i < common + HeadChars && i < k.size(); ++i)
            narrow = narrow && k[i] < 0x100;
    }
    const bool descending = order == Qt::DescendingOrder;
    return narrow ? radixOrder<8>(*this, common, descending) : radixOrder<16>(*this, common, descending);
}
