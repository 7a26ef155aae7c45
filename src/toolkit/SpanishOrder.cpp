#include "SpanishOrder.h"

#include <QChar>
#include <QString>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

namespace {

// Code points order "ñ" and the accented letters after "z"; a Spanish list wants "ñ" between "n"
// and "o" and "á" beside "a". Folded characters below RankedLimit are therefore replaced by their
// rank in that order: signs and digits first (as written), then the letters, each base letter
// followed by its accented forms ("ñ" counts as a letter of its own after "n"), then whatever a
// folded text never holds (capitals, controls) or that has no base letter (Latin-1 signs). The
// ranks are a permutation of 0 .. RankedLimit - 1, so different texts keep different keys.
constexpr char16_t RankedLimit = 0x180;

const std::array<char16_t, RankedLimit> &ranks()
{
    static const std::array<char16_t, RankedLimit> table = [] {
        struct Place
        {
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
            if (c < 0x80 && !ch.isLetter())
                p.group = 0;
            else if (c == u'ñ')
                p = {1, 2 * (u'n' - u'a') + 1, 0, c};
            else if (base)
                p = {1, 2 * (base - u'a'), base == c ? 0 : 1, c};
            places[c] = p;
        }
        std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
            return std::tie(a.group, a.letter, a.variant, a.code) <
                   std::tie(b.group, b.letter, b.variant, b.code);
        });
        std::array<char16_t, RankedLimit> r{};
        for (char16_t rank = 0; rank < RankedLimit; ++rank)
            r[places[rank].code] = rank;
        return r;
    }();
    return table;
}

// The key of each ASCII character, folded and ranked in one step: most texts are all ASCII.
const std::array<char16_t, 128> &asciiKeys()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        for (char16_t c = 0; c < 128; ++c)
            t[c] = ranks()[c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c];
        return t;
    }();
    return table;
}

} // namespace

qsizetype SpanishOrder::writeKey(char16_t *out, QStringView text)
{
    const std::array<char16_t, RankedLimit> &rank = ranks();
    const std::array<char16_t, 128> &ascii = asciiKeys();
    const char16_t *in = text.utf16();
    char16_t *p = out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        if (u < 128) {
            *p++ = ascii[u];
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            code = QChar::surrogateToUcs4(u, in[++i]);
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

std::u16string SpanishOrder::key(QStringView text)
{
    std::u16string out(size_t(text.size()) * 2, u'\0');
    out.resize(size_t(writeKey(out.data(), text)));
    return out;
}

int SpanishOrder::compare(QStringView a, QStringView b)
{
    // A list sort compares often: short texts get their keys on the stack.
    QVarLengthArray<char16_t, 256> ka(a.size() * 2), kb(b.size() * 2);
    const std::u16string_view va(ka.data(), size_t(writeKey(ka.data(), a)));
    const std::u16string_view vb(kb.data(), size_t(writeKey(kb.data(), b)));
    const int c = va.compare(vb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
