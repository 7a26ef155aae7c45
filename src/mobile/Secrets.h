#pragma once

#include <QByteArray>
#include <QString>

// Random secrets from the system's cryptographic source, and the only form in which they are kept.
namespace Secrets {

// `bytes` random bytes as unpadded base64url text.
QByteArray randomToken(int bytes = 32);
// A code a person can read and type: `length` characters of an alphabet without look-alikes.
QString randomCode(int length = 8);
// SHA-256 of the secret, in lower-case hexadecimal: what the database holds.
QString hash(const QByteArray &secret);

} // namespace Secrets
