#include "SortKeys.h"

#include "SpanishOrder.h"

#include <algorithm>
#include <array>

namespace {

// How many characters after the shared beginning the radix sort orders by.
constexpr size_t HeadChars = 8;

// A pass over a million keys takes longer than a window may go without its events: the passes
// go in runs of this many rows, `between` after each.
constexpr int RunRows = 16384;

template <typename Run> void inRuns(int n, const std::function<void()> &between, const Run &run)
{
    for (int from = 0; from < n; from += RunRows) {
        run(from, std::min(n, from + RunRows));
        if (between)
            between();
    }
}

// Characters [skip, skip + 64 / Bits) of a key, Bits bits each, as a number that orders like the
// text; `units` gathers the characters taken (or'ed), so a caller can tell one did not fit.
template <int Bits> quint64 head(std::u16string_view key, size_t skip, char16_t &units)
{
    quint64 h = 0;
    for (size_t i = skip; i < skip + 64 / Bits; ++i) {
        const char16_t u = i < key.size() ? key[i] : 0;
        units |= u;
        h = (h << Bits) | u;
    }
    return h;
}

// Key positions ordered by the HeadChars characters after `common`, taken Bits bits each, then
// by the rest where those are equal. With 8 bits (which halves the items the passes move) the
// characters must fit in a byte: the first one that does not gives an empty result.
template <int Bits, typename KeyAt>
std::vector<int> radixOrder(int n, const KeyAt &keyAt, size_t common, bool descending,
                            const std::function<void()> &between)
{
    constexpr int Words = int(HeadChars) * Bits / 64;
    constexpr int Bytes = Words * 8;
    struct Item
    {
        std::array<quint64, Words> head;
        int row;
        int length;
    };
    const auto byteOf = [](const Item &item, int b) {
        return size_t((item.head[size_t(Words - 1 - b / 8)] >> (8 * (b % 8))) & 0xFF);
    };
    std::vector<Item> items(static_cast<size_t>(n));
    std::vector<std::array<int, 256>> counts(Bytes);
    char16_t units = 0;
    for (int from = 0; from < n; from += RunRows) {
        const int to = std::min(n, from + RunRows);
        for (int r = from; r < to; ++r) {
            Item &item = items[size_t(r)];
            const std::u16string_view key = keyAt(r);
            for (int w = 0; w < Words; ++w) {
                const quint64 h = head<Bits>(key, common + size_t(w) * (64 / Bits), units);
                item.head[size_t(w)] = descending ? ~h : h;
            }
            item.row = r;
            item.length = int(key.size());
            for (int b = 0; b < Bytes; ++b)
                ++counts[size_t(b)][byteOf(item, b)];
        }
        if (Bits == 8 && units >= 0x100)
            return {};
        if (between)
            between();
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
        inRuns(n, between, [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const Item &item = items[size_t(i)];
                spare[size_t(count[byteOf(item, b)]++)] = item;
            }
        });
        items.swap(spare);
    }

    // Rows whose first characters after the shared beginning are equal are ordered by the rest.
    const auto rest = [&](const Item &item) { return keyAt(item.row).substr(common); };
    for (int i = 0, next = RunRows; i < n;) {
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
        if (i >= next) {
            next = i + RunRows;
            if (between)
                between();
        }
    }
    std::vector<int> rows(static_cast<size_t>(n));
    inRuns(n, between, [&](int from, int to) {
        for (int i = from; i < to; ++i)
            rows[size_t(i)] = items[size_t(i)].row;
    });
    return rows;
}

} // namespace

void SortKeys::append(QStringView text)
{
    const qsizetype length = SpanishOrder::writeKey(m_text.reserve(text.size() * 2), text);
    m_spans.append({m_text.commit(length), length});
}

void SortKeys::appendShared(QStringView text)
{
    constexpr size_t Places = 1024;
    if (m_made.empty())
        m_made.resize(Places);
    Made &made = m_made[(quintptr(text.data()) / sizeof(QChar) ^ size_t(text.size())) % Places];
    if (made.text != text.data() || made.length != text.size()) {
        append(text);
        made = {text.data(), text.size(), m_spans.constLast()};
        return;
    }
    // Two references to one key: the keys no longer lie one after another.
    m_spans.append(made.span);
    m_laidOut = false;
}

void SortKeys::appendKey(std::u16string_view key)
{
    const qsizetype length = qsizetype(key.size());
    m_spans.append({m_text.add(key.data(), length), length});
}

void SortKeys::reorder(const std::vector<int> &rows)
{
    QList<Span> spans(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        spans[qsizetype(i)] = m_spans.at(rows[i]);
    m_spans = std::move(spans);
    m_laidOut = false;
    m_heads.clear();
}

void SortKeys::layOut()
{
    if (m_laidOut)
        return;
    TextBlocks text;
    for (Span &s : m_spans)
        s.text = text.add(s.text, s.length);
    m_text = std::move(text);
    m_laidOut = true;
}

namespace {

// Characters of a key a search summary holds, 16 bits each.
constexpr size_t SearchChars = 4;

quint64 searchHead(std::u16string_view key, size_t skip)
{
    quint64 h = 0;
    for (size_t i = skip; i < skip + SearchChars; ++i)
        h = (h << 16) | (i < key.size() ? key[i] : 0);
    return h;
}

} // namespace

void SortKeys::prepareSearch() const
{
    // Keys added since the last call get their summaries; all of them only when the beginning
    // every key shares got shorter, which it does a few times at most.
    const int n = size();
    const size_t done = m_heads.size();
    if (n == 0 || done == size_t(n))
        return;
    size_t common = done == 0 ? key(0).size() : m_common;
    for (int r = std::max(1, int(done)); r < n && common > 0; ++r) {
        const std::u16string_view a = key(0), b = key(r);
        size_t i = 0;
        while (i < common && i < b.size() && a[i] == b[i])
            ++i;
        common = i;
    }
    const size_t from = common == m_common ? done : 0;
    m_common = common;
    m_heads.resize(size_t(n));
    for (size_t r = from; r < size_t(n); ++r)
        m_heads[r] = searchHead(key(int(r)), common);
}

int SortKeys::findPrefix(std::u16string_view wanted) const
{
    const int n = size();
    if (n == 0)
        return -1;
    prepareSearch();
    // Every key starts with the shared beginning: a text within it matches the first row, a text
    // that leaves it matches none.
    const std::u16string_view shared = key(0).substr(0, m_common);
    if (wanted.size() <= m_common)
        return shared.substr(0, wanted.size()) == wanted ? 0 : -1;
    if (!startsWith(wanted, shared))
        return -1;
    const size_t compared = std::min(SearchChars, wanted.size() - m_common);
    const quint64 mask = ~quint64(0) << (16 * (SearchChars - compared));
    const quint64 head = searchHead(wanted, m_common) & mask;
    const quint64 *heads = m_heads.data();
    const bool whole = wanted.size() <= m_common + SearchChars;
    for (int r = 0; r < n; ++r) {
        if ((heads[r] & mask) != head)
            continue;
        // The summary cannot tell a missing character from a zero one: the key decides.
        if (whole ? key(r).size() >= wanted.size() : startsWith(key(r), wanted))
            return r;
    }
    return -1;
}

int SortKeys::findPrefix(std::u16string_view wanted, std::span<const int> rank, int limit) const
{
    const int n = size();
    if (n == 0)
        return -1;
    prepareSearch();
    // Every key is looked at, since the ranks follow no order here; a candidate ranked after
    // the best one so far is not worth checking.
    int best = -1;
    int bestRank = limit;
    const std::u16string_view shared = key(0).substr(0, m_common);
    if (wanted.size() <= m_common) {
        if (shared.substr(0, wanted.size()) != wanted)
            return -1;
        for (int r = 0; r < n && bestRank > 0; ++r)
            if (rank[size_t(r)] < bestRank) {
                best = r;
                bestRank = rank[size_t(r)];
            }
        return best;
    }
    if (!startsWith(wanted, shared))
        return -1;
    const size_t compared = std::min(SearchChars, wanted.size() - m_common);
    const quint64 mask = ~quint64(0) << (16 * (SearchChars - compared));
    const quint64 head = searchHead(wanted, m_common) & mask;
    const quint64 *heads = m_heads.data();
    const bool whole = wanted.size() <= m_common + SearchChars;
    for (int r = 0; r < n && bestRank > 0; ++r) {
        if ((heads[r] & mask) != head || rank[size_t(r)] >= bestRank)
            continue;
        if (whole ? key(r).size() >= wanted.size() : startsWith(key(r), wanted)) {
            best = r;
            bestRank = rank[size_t(r)];
        }
    }
    return best;
}

std::vector<int> SortKeys::sortedRows(Qt::SortOrder order, const std::function<void()> &between,
                                      std::span<const int> through) const
{
    const int n = through.empty() ? size() : int(through.size());
    if (n == 0 || size() == 0)
        return {};
    // Keys that share a beginning (codes with leading zeros, "Cuenta ..." lists) are told apart
    // after it: the next characters as numbers order most rows at once.
    const size_t common = sharedBeginning(between);
    const bool descending = order == Qt::DescendingOrder;
    // One byte a character when every character the passes look at fits in one; the first
    // pass finds out.
    if (through.empty()) {
        const auto keyAt = [this](int r) { return key(r); };
        std::vector<int> rows = radixOrder<8>(n, keyAt, common, descending, between);
        return rows.empty() ? radixOrder<16>(n, keyAt, common, descending, between) : rows;
    }
    const auto keyAt = [this, through](int r) { return key(through[size_t(r)]); };
    std::vector<int> rows = radixOrder<8>(n, keyAt, common, descending, between);
    return rows.empty() ? radixOrder<16>(n, keyAt, common, descending, between) : rows;
}

size_t SortKeys::sharedBeginning(const std::function<void()> &between) const
{
    // The search summary keeps it up to date, so a list whose keys were made for searching
    // does not pass over them again.
    if (m_heads.size() == size_t(size()))
        return m_common;
    size_t common = key(0).size();
    const std::u16string_view first = key(0);
    inRuns(size(), between, [&](int from, int to) {
        for (int r = std::max(from, 1); r < to && common > 0; ++r) {
            const std::u16string_view b = key(r);
            size_t i = 0;
            while (i < common && i < b.size() && first[i] == b[i])
                ++i;
            common = i;
        }
    });
    return common;
}
