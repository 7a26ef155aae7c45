#include "LookupListModelKeys.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace {

// Writes `text` case-folded at `out` (room for twice its length); returns the characters written.
qsizetype foldInto(char16_t *out, QStringView text)
{
    char16_t *p = out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 128) {
            *p++ = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(u, text[++i].unicode());
        code = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(code)) {
            *p++ = QChar::highSurrogate(code);
            *p++ = QChar::lowSurrogate(code);
        } else {
            *p++ = char16_t(code);
        }
    }
    return p - out;
}

// Characters [skip, skip + 4) of a key as a number that orders like the text.
quint64 head(std::u16string_view key, size_t skip)
{
    quint64 h = 0;
    for (size_t i = skip; i < skip + 4; ++i)
        h = (h << 16) | (i < key.size() ? key[i] : 0);
    return h;
}

} // namespace

std::u16string LookupListModelKeys::folded(QStringView text)
{
    std::u16string out(size_t(text.size()) * 2, u'\0');
    out.resize(size_t(foldInto(out.data(), text)));
    return out;
}

void LookupListModelKeys::append(QStringView text)
{
    const qsizetype length = foldInto(m_text.reserve(text.size() * 2), text);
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
    std::vector<int> rows(static_cast<size_t>(n));
    if (n == 0)
        return rows;
    // Keys that share a beginning (codes with leading zeros, "Cuenta ..." lists) are told apart
    // after it: the next 8 characters as two numbers order most rows at once.
    size_t common = key(0).size();
    for (int r = 1; r < n && common > 0; ++r) {
        const std::u16string_view a = key(0), b = key(r);
        size_t i = 0;
        while (i < common && i < b.size() && a[i] == b[i])
            ++i;
        common = i;
    }
    const bool descending = order == Qt::DescendingOrder;
    struct Item {
        std::array<quint64, 2> head; // characters common + 0..3 and common + 4..7
        int row;
        int length;
    };
    constexpr int Bytes = 16;
    const auto byteOf = [](const Item &item, int b) {
        return size_t((item.head[size_t(1 - b / 8)] >> (8 * (b % 8))) & 0xFF);
    };
    std::vector<Item> items(static_cast<size_t>(n));
    std::vector<std::array<int, 256>> counts(Bytes);
    for (int r = 0; r < n; ++r) {
        Item &item = items[size_t(r)];
        item.head = {head(key(r), common), head(key(r), common + 4)};
        if (descending)
            item.head = {~item.head[0], ~item.head[1]};
        item.row = r;
        item.length = int(key(r).size());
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
    const auto rest = [&](const Item &item) { return key(item.row).substr(common); };
    for (int i = 0; i < n;) {
        const int length = items[size_t(i)].length;
        bool tails = size_t(length) > common + 8;
        int j = i + 1;
        for (; j < n && items[size_t(j)].head == items[size_t(i)].head; ++j) {
            const int other = items[size_t(j)].length;
            tails = tails || other != length || size_t(other) > common + 8;
        }
        if (tails)
            std::stable_sort(items.begin() + i, items.begin() + j, [&](const Item &a, const Item &b) {
                const int c = rest(a).compare(rest(b));
                return descending ? c > 0 : c < 0;
            });
        i = j;
    }
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = items[size_t(i)].row;
    return rows;
}
