/*
 * Loads the service's TLS certificate and private key from PEM files, or creates a self-signed
 * pair with OpenSSL when neither file exists, and formats the certificate's SHA-256 fingerprint.
 * loadOrCreate writes the new key before the certificate and then goes through load, so created
 * and existing files are read back the same way. load reports the first problem found in error,
 * and the caller checks that instead of the Qt objects. Owned ties each OpenSSL object to its free
 * function, so every early return in makeSelfSigned releases what was allocated.
 */
#include "ServiceCertificate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace {

// The deleter is a stateless integral_constant holding the free function, so the unique_ptr stays
// the size of a pointer and calls Free on destruction.
template <typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

QByteArray readAll(const QString &path, QString *error)
{
    QFile f(path);
    // On failure the error is set and an empty array returned; callers tell the cases apart by the
    // error, not the content.
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede leer %1: %2").arg(path, f.errorString());
        return {};
    }
    return f.readAll();
}

QByteArray pem(const std::function<int(BIO *)> &write)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    // The PEM writers return 1 on success. The data pointer belongs to the BIO, and QByteArray
    // copies it before the BIO is freed at return.
    if (!bio || write(bio.get()) != 1)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

// The key and certificate as PEM texts; empty on any failure of the library.
std::pair<QByteArray, QByteArray> makeSelfSigned(const QStringList &hosts)
{
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> cert(X509_new());
    if (!key || !cert)
        return {};
    // Version value 2 means X.509 v3, which the subjectAltName extension added below requires.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    for (unsigned char &b : serial)
        b = static_cast<unsigned char>(QRandomGenerator::system()->bounded(256));
    // The 16 random bytes are read as a big-endian integer, and clearing the top bit keeps the
    // serial positive.
    serial[0] &= 0x7f;
    Owned<BIGNUM, BN_free> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()));
    // notBefore is set an hour back so a phone whose clock runs slightly behind still accepts the
    // certificate; notAfter is ten years ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("kvmovil"),
                               -1, -1, 0);
    // Issuer equals subject, making the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    QStringList alt;
    for (const QString &h : hosts)
        alt.append((QHostAddress(h).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + h);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    const QByteArray altText = alt.join(QLatin1Char(',')).toLatin1();
    // With no hosts, no alternative-name extension is added at all.
    if (!alt.isEmpty()) {
        Owned<X509_EXTENSION, X509_EXTENSION_free> ext(
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altText.constData()));
        if (!ext || X509_add_ext(cert.get(), ext.get(), -1) != 1)
            return {};
    }
    // X509_sign returns the signature size, and 0 means failure.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return {};
    // The key is written without a cipher, so load can read it without a password.
    const QByteArray keyPem = pem([&](BIO *b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const QByteArray certPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, cert.get()); });
    return {keyPem, certPem};
}

} // namespace

QString ServiceCertificate::fingerprint() const
{
    // The digest is upper-cased hex split into pairs, e.g. "AB12…" becomes "AB:12:…", 32 pairs for
    // SHA-256.
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < digest.size(); i += 2)
        pairs.append(QString::fromLatin1(digest.mid(i, 2)));
    return pairs.join(QLatin1Char(':'));
}

ServiceCertificate ServiceCertificate::load(const QString &certificatePath, const QString &keyPath)
{
    ServiceCertificate c;
    const QByteArray certPem = readAll(certificatePath, &c.error);
    // The key file is read only when the certificate file was read, so the error names the first
    // file that could not be read.
    const QByteArray keyPem = c.error.isEmpty() ? readAll(keyPath, &c.error) : QByteArray();
    if (!c.error.isEmpty())
        return c;
    c.certificate = QSslCertificate(certPem, QSsl::Pem);
    // EC is tried before RSA, and the key counts as invalid only when neither type parses.
    c.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (c.key.isNull())
        c.key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    // A bad certificate is reported in preference to a bad key.
    if (c.certificate.isNull())
        c.error = QStringLiteral("%1 no es un certificado PEM").arg(certificatePath);
    else if (c.key.isNull())
        c.error = QStringLiteral("%1 no es una clave privada PEM (RSA o EC) sin contraseña").arg(keyPath);
    return c;
}

ServiceCertificate ServiceCertificate::loadOrCreate(const QString &certificatePath, const QString &keyPath,
                                                    const QStringList &hosts)
{
    // Creation happens only when both files are absent; if one exists, load reports whatever is
    // wrong with the other.
    if (!QFile::exists(certificatePath) && !QFile::exists(keyPath)) {
        const auto [keyPem, certPem] = makeSelfSigned(hosts);
        ServiceCertificate failed;
        if (keyPem.isEmpty() || certPem.isEmpty()) {
            failed.error = QStringLiteral("OpenSSL no pudo crear el certificado");
            return failed;
        }
        QFile keyFile(keyPath);
        // Created readable by the owner alone, before the key is written into it.
        if (!keyFile.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ||
            keyFile.write(keyPem) != keyPem.size() || !keyFile.flush()) {
            failed.error = QStringLiteral("No se puede escribir %1: %2").arg(keyPath, keyFile.errorString());
            return failed;
        }
        keyFile.close();
        QFile certFile(certificatePath);
        if (!certFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            certFile.write(certPem) != certPem.size()) {
            failed.error =
                QStringLiteral("No se puede escribir %1: %2").arg(certificatePath, certFile.errorString());
            return failed;
        }
    }
    // Both a fresh pair and existing files pass through load, so the result always reflects what
    // is on disk.
    return load(certificatePath, keyPath);
}
