/*
 * Converts UTF-8 bytes into a caller's UTF-16 buffer. decodeWellFormed decodes the strict common
 * case by hand and returns -1 at the first unusual sequence. decode then falls back to
 * QString::fromUtf8 and copies its units.
 */
#include "Utf8Text.h"

#include <QString>

#include <cstring>

namespace Utf8Text {

qsizetype decodeWellFormed(const char *text, qsizetype len, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    char16_t *o = out;
    qsizetype i = 0;
    while (i < len) {
        const unsigned c = p[i];
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++i;
            continue;
        }
        unsigned cp;
        int extra;
        // Lead bytes C0, C1 and F5 to FF, and continuation bytes met as leads, all give -1.
        if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return -1;
        }
        // A lead needing extra continuation bytes needs len - i > extra; a sequence cut off at the
        // end fails.
        if (len - i <= extra)
            return -1;
        for (int k = 1; k <= extra; ++k) {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (b & 0x3F);
        }
        i += extra + 1;
        // C2 already rules out overlong two-byte forms. E0 80 80 decodes to 0, below 0x800, and is
        // refused here.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF || (cp >= 0xFDD0 && cp <= 0xFDEF) ||
            (cp & 0xFFFE) == 0xFFFE)
            return -1;
        // Above the BMP a surrogate pair is written. U+1F600 gives 0xF600 after the subtraction,
        // so the units are 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
    }
    return o - out;
}

qsizetype decode(const char *text, qsizetype len, char16_t *out)
{
    // After -1, out may already hold units from before the bad byte; the copy below overwrites
    // them from the start.
    const qsizetype n = decodeWellFormed(text, len, out);
    if (n >= 0)
        return n;
    // Each bad byte becomes one replacement character at most, so the result still fits.
    const QString slow = QString::fromUtf8(text, len);
    std::memcpy(out, slow.utf16(), size_t(slow.size()) * sizeof(char16_t));
    return slow.size();
}

} // namespace Utf8Text
