/*
 * Compares and matches UTF-8 text without regard to case, for Spanish ordering. compare orders
 * characters by a primary weight (the case-folded base letter) with ñ as its own letter right
 * after n. It uses the first accent difference only when all letters agree, and it ignores
 * trailing blanks. like implements SQL LIKE with %, _, [] classes and an escape character,
 * matching letters case-insensitively and judging class ranges by primary weight. decode reads one
 * code point and is shared by both.
 */
#include "SpanishText.h"

#include <QChar>
#include <QString>

namespace {

// The sorting weight of one character: the primary decides first, and the secondary only breaks
// ties between equal primaries.
struct Weight
{
    char32_t primary;   // the letter, case and accent removed
    char32_t secondary; // 0, or the accented letter
};

char32_t fold(char32_t c)
{
    // ASCII letters are lowered directly; every other character goes through Unicode case folding.
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// The base letter of an accented lower-case letter of Latin-1, or 0.
char32_t latinBase(char32_t c)
{
    static const char16_t bases[] = u"aaaaaa\0ceeeeiiii\0\0ooooo\0\0uuuuy\0y";
    // Only U+00E0 to U+00FF are looked up, by their offset from U+00E0; an entry of 0 means no
    // base letter.
    if (c < 0xE0 || c > 0xFF)
        return 0;
    return bases[c - 0xE0];
}

Weight weigh(char32_t c)
{
    const char32_t f = fold(c);
    // Primaries are doubled so that ñ fits between n and o: n weighs 220, ñ 221 and o 222.
    if (f < 0x80)
        return {f * 2, 0};
    if (f == U'ñ')
        return {U'n' * 2 + 1, 0}; // its own letter, right after n
    char32_t base = latinBase(f);
    // Beyond Latin-1 but within 16 bits, a character whose canonical decomposition starts with an
    // ASCII letter takes that letter as its base. For example, ā (U+0101) weighs as a, with ā as
    // its secondary.
    if (base == 0 && f > 0xFF && f <= 0xFFFF) {
        const QString d = QChar(char16_t(f)).decomposition();
        if (QChar(char16_t(f)).decompositionTag() == QChar::Canonical && !d.isEmpty() &&
            d[0].unicode() < 0x80 && d[0].isLetter()) {
            base = d[0].toLower().unicode();
        }
    }
    if (base != 0)
        return {base * 2, f};
    return {f * 2, 0};
}

const char *trimBlanks(const char *begin, const char *end)
{
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// One element of a LIKE pattern at `p` against the character `c`; moves `p` past the element.
bool matchElement(const char *&p, const char *end, char32_t c, char32_t escape)
{
    const char32_t pc = SpanishText::decode(p, end);
    // The escape character makes the next pattern character literal, compared case-insensitively.
    // An escape at the very end of the pattern is an ordinary character.
    if (escape != 0 && pc == escape && p < end)
        return fold(SpanishText::decode(p, end)) == fold(c);
    if (pc == U'_')
        return true;
    if (pc == U'[') {
        const char *q = p;
        bool negate = false;
        if (q < end && *q == '^') {
            negate = true;
            ++q;
        }
        bool found = false;
        bool first = true;
        const char32_t wc = weigh(c).primary;
        // A ']' directly after '[' or '[^' is a member of the class, not its end.
        while (q < end && (*q != ']' || first)) {
            first = false;
            const char32_t lo = SpanishText::decode(q, end);
            char32_t hi = lo;
            // A '-' just before ']' is a literal member; otherwise lo-hi is a range compared by
            // primary weight. So [a-c] takes B and á, while a single member compares by case
            // folding only, and [a] does not take á.
            if (q + 1 < end && *q == '-' && q[1] != ']') {
                ++q;
                hi = SpanishText::decode(q, end);
            }
            if (lo == hi ? fold(lo) == fold(c) : (weigh(lo).primary <= wc && wc <= weigh(hi).primary))
                found = true;
        }
        if (q < end) { // a closed class; an unclosed "[" is a plain character
            p = q + 1;
            return found != negate;
        }
    }
    return fold(pc) == fold(c);
}

} // namespace

char32_t SpanishText::decode(const char *&p, const char *end)
{
    const auto b0 = static_cast<unsigned char>(*p++);
    if (b0 < 0x80)
        return b0;
    // The lead byte gives the number of continuation bytes: three from 0xF0, two from 0xE0, one
    // from 0xC0. Decoding stops early at the end or at a non-continuation byte and keeps the bits
    // read so far. For example, C3 B1 gives 0xF1 (ñ).
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? (b0 & 0x07) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x1F);
    if (extra == 0)
        return b0; // a stray continuation byte stands for itself
    while (extra-- > 0 && p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
        c = (c << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return c;
}

int SpanishText::compare(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    // Trailing spaces are ignored on both sides, so "abc " equals "abc".
    const char *aEnd = trimBlanks(a, a + aSize);
    const char *bEnd = trimBlanks(b, b + bSize);
    int accentOrder = 0; // the first accent difference decides between equal letters
    while (a < aEnd && b < bEnd) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        // Two ASCII bytes are compared by their lowered values. This agrees with weigh, whose
        // ASCII primary is twice the lowered value.
        if (ca < 0x80 && cb < 0x80) {
            const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
            const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
            if (la != lb)
                return la < lb ? -1 : 1;
            ++a;
            ++b;
            continue;
        }
        const Weight wa = weigh(decode(a, aEnd));
        const Weight wb = weigh(decode(b, bEnd));
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        // For example, "cafe" against "café" has equal primaries, but e has secondary 0 and é does
        // not, so "cafe" sorts first; "Cafe" and "cafe" compare as 0.
        if (accentOrder == 0 && wa.secondary != wb.secondary)
            accentOrder = wa.secondary < wb.secondary ? -1 : 1;
    }
    // After equal letters the longer string sorts last, whatever accent differences came before.
    if (a < aEnd)
        return 1;
    if (b < bEnd)
        return -1;
    return accentOrder;
}

bool SpanishText::like(const char *p, qsizetype patternSize, const char *s, qsizetype valueSize,
                       char32_t escape)
{
    const char *pEnd = p + patternSize;
    const char *sEnd = s + valueSize;
    // A backtracking matcher: at a mismatch it returns to just after the last % and lets that %
    // swallow one more character of the value. With no % seen, the match fails.
    const char *starP = nullptr; // where the pattern resumes after the last %
    const char *starS = nullptr; // the value position that % has swallowed up to
    while (true) {
        if (p < pEnd) {
            if (*p == '%' && escape != U'%') {
                while (p < pEnd && *p == '%')
                    ++p;
                starP = p;
                starS = s;
                continue;
            }
            if (s < sEnd) {
                const char *pNext = p;
                const char *sNext = s;
                const char32_t c = decode(sNext, sEnd);
                if (matchElement(pNext, pEnd, c, escape)) {
                    p = pNext;
                    s = sNext;
                    continue;
                }
            }
        } else if (s == sEnd) {
            // Pattern and value are both used up, so they match; trailing % signs were consumed by
            // the % branch before this point.
            return true;
        }
        if (starP == nullptr || starS >= sEnd)
            return false;
        // Moves the swallowed position forward by one whole UTF-8 character, not by one byte.
        decode(starS, sEnd);
        s = starS;
        p = starP;
    }
}
