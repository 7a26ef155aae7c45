#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {

char16_t *put(char16_t *out, const char *text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        *out++ = char16_t(text[i]);
    return out;
}

// Most numbers of a list are amounts with a few decimals: the shortest digits of a value that is
// an integer of at most 15 digits once moved k places (k up to 4) are that integer's. Below 10^15
// two such decimals lie too far apart to read back as the same double, so the one that does is
// the only, hence the shortest; and the smallest k that works gives the fewest digits. A value
// this does not settle goes to the general conversion.
bool shortCut(double value, char *digits, int &count, int &point)
{
    static constexpr double Powers[] = {1, 10, 100, 1000, 10000};
    for (int k = 0; k < 5; ++k) {
        const double scaled = value * Powers[k];
        if (scaled >= 1e15)
            return false;
        const double whole = std::nearbyint(scaled);
        if (whole / Powers[k] != value || whole < 1)
            continue;
        char *end = std::to_chars(digits, digits + 20, quint64(whole)).ptr;
        point = int(end - digits) - k;
        while (end[-1] == '0')
            --end;
        count = int(end - digits);
        return true;
    }
    return false;
}

} // namespace

qsizetype NumberText::writeInteger(char16_t *out, qint64 value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return put(out, buffer, end - buffer) - out;
}

qsizetype NumberText::writeDouble(char16_t *out, double value)
{
    if (std::isnan(value))
        return put(out, "nan", 3) - out;
    if (std::isinf(value))
        return value > 0 ? put(out, "inf", 3) - out : put(out, "-inf", 4) - out;
    char16_t *p = out;
    if (value == 0) {
        *p = u'0';
        return 1;
    }
    if (value < 0) {
        *p++ = u'-';
        value = -value;
    }
    char digits[24];
    int count = 0;
    // Where the decimal point falls in the digits: 0.ddd × 10^point.
    int point = 0;
    if (!shortCut(value, digits, count, point)) {
        // The shortest digits that read back as the value, in exponent form: "d[.ddd]e±x".
        char buffer[40];
        const char *end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
        const char *c = buffer;
        for (; c < end && *c != 'e'; ++c)
            if (*c != '.')
                digits[count++] = *c;
        int exponent = 0;
        std::from_chars(c + 1 + (c + 1 < end && c[1] == '+'), end, exponent);
        point = exponent + 1;
    }

    // Qt's choice between the two forms, for the shortest text: the exponent form adds "e", the
    // sign and at least two digits; the decimal form may need zeros, and either may need a point.
    int bias = 4;
    if (count <= point && count > 1)
        ++bias; // a point in the exponent form only
    else if (count == 1 && point <= 0)
        --bias; // a point in the decimal form only
    const bool decimal = point <= 0 ? 1 - point <= bias : point <= count ? true : point <= count + bias;

    if (decimal) {
        if (point <= 0) {
            *p++ = u'0';
            *p++ = u'.';
            for (int i = 0; i < -point; ++i)
                *p++ = u'0';
            p = put(p, digits, count);
        } else if (point >= count) {
            p = put(p, digits, count);
            for (int i = count; i < point; ++i)
                *p++ = u'0';
        } else {
            p = put(p, digits, point);
            *p++ = u'.';
            p = put(p, digits + point, count - point);
        }
        return p - out;
    }
    *p++ = char16_t(digits[0]);
    if (count > 1) {
        *p++ = u'.';
        p = put(p, digits + 1, count - 1);
    }
    *p++ = u'e';
    const int e = point - 1;
    *p++ = e < 0 ? u'-' : u'+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude >= 100)
        *p++ = char16_t(u'0' + magnitude / 100);
    *p++ = char16_t(u'0' + magnitude / 10 % 10);
    *p++ = char16_t(u'0' + magnitude % 10);
    return p - out;
}
