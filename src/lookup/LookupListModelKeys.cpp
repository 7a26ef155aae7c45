#include "LookupListModelKeys.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <tuple>

namespace {

// Keys compare character by character, so a character's place in the order is its key value.
// Code points order "ñ" and the accented letters after "z"; a Spanish list wants "ñ" between "n"
// and "o" and "á" beside "a". Folded characters below 0x180 are therefore replaced by their rank
// in that order: signs and digits first (as written), then the letters, each base letter followed
// by its accented forms ("ñ" counts as a letter of its own after "n"), then whatever a folded key
// never holds (capitals, controls) or that has no base letter (Latin-1 signs). The ranks are a
// permutation of 0 .. 0x17F, so different texts keep different keys and a search stays exact.
constexpr char16_t RankedLimit = 0x180;

const std::array<char16_t, RankedLimit> &spanishRanks()
{
    static const std::array<char16_t, RankedLimit> ranks = [] {
        struct Place {
            int group;  // 0 signs and digits, 1 letters, 2 the rest
            int letter; // letters: 2 x (base - 'a'), + 1 for "ñ"
            int variant;
            char16_t code;
        };
        std::array<Place, RankedLimit> places{};
        for (char16_t c = 0; c < RankedLimit; ++c) {
            const QChar ch(c);
            Place p{2, 0, 0, c};
            char16_t base = 0;
            if (c >= u'a' && c <= u'z') {
                base = c;
            } else if (ch.isLower()) {
                const QString d = ch.decomposition();
                if (!d.isEmpty() && d.at(0) >= QLatin1Char('a') && d.at(0) <= QLatin1Char('z'))
                    base = d.at(0).unicode();
            }
            if (c < 0x80 && !ch.isLetter()) {
                p.group = 0;
            } else if (c == u'ñ') {
                p = {1, 2 * (u'n' - u'a') + 1, 0, c};
            } else if (base) {
                p = {1, 2 * (base - u'a'), base == c ? 0 : 1, c};
            }
            places[c] = p;
        }
        std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
            return std::tie(a.group, a.letter, a.variant, a.code) < std::tie(b.group, b.letter, b.variant, b.code);
        });
        std::array<char16_t, RankedLimit> r{};
        for (char16_t rank = 0; rank < RankedLimit; ++rank)
            r[places[rank].code] = rank;
        return r;
    }();
    return ranks;
}

// Writes the key of `text` at `out` (room for twice its length): case-folded, ranked as above.
// Returns the characters written.
qsizetype foldInto(char16_t *out, QStringView text)
{
    const std::array<char16_t, RankedLimit> &rank = spanishRanks();
    char16_t *p = out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 128) {
            *p++ = rank[u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u];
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
            *p++ = code < RankedLimit ? rank[code] : char16_t(code);
        }
    }
    return p - out;
}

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
