#pragma once

#include <QString>

// The offline authorization key shared with the sales stations. The stations compute the same
// formula to check what the supervisor dictates, so it must not change on either side.
namespace PinKey {

// Fixed in both programs; each digit is used at its own position.
inline const QString Semilla = QStringLiteral("2061");

// The key of two PINs: the part of PIN2, "-", the part of PIN1. Each part holds, for positions 1
// to 4, the absolute difference between the PIN's digit and the seed's digit there; a character
// that is not a decimal digit, or a position past the end of the text, counts 0.
QString CalcularClave(const QString &PIN1, const QString &PIN2);

// A PIN as typed, formatted with "0000": a number gets leading zeros up to four digits (rounded
// to a whole number, sign kept); text that is not a number is returned unchanged.
QString FormatoPin(const QString &typed);

// The result text of the PIN key window: the generating button's index as two digits, the user
// ID, "-", and the key of the two typed PINs after FormatoPin.
QString ArmarClave(int index, const QString &userId, const QString &pin1Typed, const QString &pin2Typed);

} // namespace PinKey
