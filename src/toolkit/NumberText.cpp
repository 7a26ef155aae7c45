#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

char16_t *put(char16_t *out, const char *text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        *out++ = char16_t(text[i]);
    return out;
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
    // The shortest digits that read back as the value, in exponent form: "d[.ddd]e±x".
    char buffer[40];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    char digits[20];
    int count = 0;
    const char *c = buffer;
    for (; c < end && *c != 'e'; ++c)
        if (*c != '.')
            digits[count++] = *c;
    const int exponent = std::atoi(c + 1 < end ? c + 1 : "0");
    // Where the decimal point falls in the digits: 0.ddd × 10^point.
    const int point = exponent + 1;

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
