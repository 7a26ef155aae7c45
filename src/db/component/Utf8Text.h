#pragma once

#include <QtGlobal>

// UTF-8 to UTF-16 without an intermediate QString: the engines hand out UTF-8, the lists keep
// UTF-16. UTF-8 never takes fewer bytes than UTF-16 takes units, so `len` units of room always do.
namespace Utf8Text {

// Decodes well-formed UTF-8 into out. Returns the units written, or -1 at anything unusual (bad
// or overlong bytes, surrogates, a byte order mark, noncharacters).
qsizetype decodeWellFormed(const char *text, qsizetype len, char16_t *out);

// Decodes any bytes into out exactly as QString::fromUtf8 reads them; returns the units written.
qsizetype decode(const char *text, qsizetype len, char16_t *out);

} // namespace Utf8Text
