#include "PinKey.h"

#include <QRegularExpression>
#include <cmath>

namespace PinKey {

namespace {

constexpr int Posiciones = 4;

// 0 to 9 for a decimal digit; any other character, or a position past the end, is 0.
int valorDigito(const QString &text, int position)
{
    if (position >= text.size())
        return 0;
    const QChar c = text.at(position);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

QString parte(const QString &pin)
{
    QString result;
    result.reserve(Posiciones);
    for (int k = 0; k < Posiciones; ++k)
        result.append(QChar('0' + std::abs(valorDigito(pin, k) - valorDigito(Semilla, k))));
    return result;
}

} // namespace

QString CalcularClave(const QString &PIN1, const QString &PIN2)
{
    return parte(PIN2) + QLatin1Char('-') + parte(PIN1);
}

QString FormatoPin(const QString &typed)
{
    // What counts as a number: blanks around, an optional sign, digits with an optional decimal
    // point and an optional exponent.
    static const QRegularExpression numero(
        QStringLiteral("^\\s*([+-]?)(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const QRegularExpressionMatch m = numero.match(typed);
    if (!m.hasMatch())
        return typed;

    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return typed;
    // Halves round away from zero, as the format function of the stations does.
    const double whole = std::round(std::fabs(value));
    QString digits = QString::number(whole, 'f', 0).rightJustified(Posiciones, QLatin1Char('0'));
    if (value < 0 && whole != 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString ArmarClave(int index, const QString &userId, const QString &pin1Typed, const QString &pin2Typed)
{
    const QString key = CalcularClave(FormatoPin(pin1Typed), FormatoPin(pin2Typed));
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')) + userId + QLatin1Char('-') + key;
}

} // namespace PinKey
