/*
 * Converters the configuration loader applies to a setting's text. The numeric ones parse through
 * TkFunctions::TextToCurrency, round the result and throw Failure 6 when it does not fit the
 * target width.
 */
#include "Configuracion.h"

#include "Failure.h"
#include "TkFunctions.h"

#include <limits>

namespace ConfigConversion {

namespace {

[[noreturn]] void overflow()
{
    throw Failure(6, QStringLiteral("Overflow"), QStringLiteral("Configuracion"));
}

} // namespace

bool si(const QString &text)
{
    return text.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool siTrim(const QString &text)
{
    return si(text.trimmed());
}

bool noDefault(const QString &text)
{
    const QString t = text.trimmed();
    // "", "  " and " no " give false; any other text, such as "x", gives true.
    return !t.isEmpty() && t.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

qint16 integer(const QString &text)
{
    const qint64 value = TkFunctions::TextToCurrency(text).rounded();
    // "40000" rounds to 40000, above 32767, so it throws instead of wrapping.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        overflow();
    return qint16(value);
}

TkCurrency money(const QString &text)
{
    return TkFunctions::TextToCurrency(text);
}

qint32 colour(const QString &text)
{
    const qint64 value = TkFunctions::TextToCurrency(text).rounded();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        overflow();
    return qint32(value);
}

} // namespace ConfigConversion
