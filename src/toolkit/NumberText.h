#pragma once

#include <QtGlobal>

// A number's text exactly as the list windows show a value (TkFunctions::NullToEmpty, which is
// QVariant::toString()), written without a QVariant or Qt's formatter, which cost a list of many
// rows more than reading them: the shortest digits that read back as the same double, in
// decimal or exponent form, whichever is shorter ("1234.5", "1e+05", "1.5e-05", "0.0001" reads
// "1e-04"); no sign on zero, "nan", "inf" and "-inf".
namespace NumberText {

// Room enough for any text below ("-1.7976931348623157e+308" is 24 characters).
constexpr qsizetype MaxLength = 32;

// Write at `out` and return the characters written.
qsizetype writeDouble(char16_t *out, double value);
qsizetype writeInteger(char16_t *out, qint64 value);

} // namespace NumberText
