#pragma once

#include <QtGlobal>

// Text comparison as on the suite's SQL Server databases (Modern_Spanish_CI_AS): letter case is
// ignored (á = Á, ñ = Ñ), accents are not (a <> á), ñ sorts as a letter of its own after n, and
// trailing blanks do not count ('ADMIN ' = 'admin'). Works on UTF-8 bytes without allocating for
// the common case, since SQLite calls it for every index comparison.
class SpanishText
{
public:
    static int compare(const char *a, qsizetype aSize, const char *b, qsizetype bSize);

    // SQL Server's LIKE: % and _, [abc], [a-z] and [^abc] classes, an optional escape character
    // (0 for none). Letter case is ignored as in compare().
    static bool like(const char *pattern, qsizetype patternSize, const char *value, qsizetype valueSize,
                     char32_t escape);

    // Decodes one UTF-8 character at `p` (before `end`) and moves `p` past it.
    static char32_t decode(const char *&p, const char *end);
};
