#pragma once

#include <QStringView>
#include <string>

// The order of a Spanish list, letter case ignored: "ñ" between "n" and "o", accented letters
// right after their base letter ("a", "á", "b" ...), signs and digits before letters. A text's
// key is its characters case-folded and replaced by their place in that order, so keys compare
// as plain UTF-16 and different texts keep different keys (a search on keys stays exact).
namespace SpanishOrder {

// Writes the key of `text` at `out`, which has room for twice text's length; returns its length.
qsizetype writeKey(char16_t *out, QStringView text);
std::u16string key(QStringView text);
// -1, 0 or 1 as `a` sorts before, with or after `b`.
int compare(QStringView a, QStringView b);

} // namespace SpanishOrder
