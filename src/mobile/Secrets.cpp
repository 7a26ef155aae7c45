/*
 * Draws random tokens and readable codes from QRandomGenerator::system() and hashes secrets to
 * lower-case SHA-256 hex for storage.
 */
#include "Secrets.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QVector>

namespace Secrets {

QByteArray randomToken(int bytes)
{
    // The word count rounds up: 32 bytes fill 8 words exactly, while 5 bytes fill 2 words and only
    // the first 5 of their 8 bytes are kept.
    QVector<quint32> words((bytes + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray raw(reinterpret_cast<const char *>(words.constData()), bytes);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString randomCode(int length)
{
    // 31 symbols (almost 5 bits each): no 0/O, 1/I/L, which read alike on a small screen.
    static const char alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    // sizeof counts the closing NUL, so subtracting one leaves the 31 symbols.
    const int size = int(sizeof(alphabet)) - 1;
    QString code;
    for (int i = 0; i < length; ++i)
        code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]);
    return code;
}

QString hash(const QByteArray &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());
}

} // namespace Secrets
