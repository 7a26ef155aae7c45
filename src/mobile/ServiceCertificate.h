#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

// The service's TLS identity: the files a site names, or a self-signed certificate that the service
// creates on its first start and keeps in the program folder.
struct ServiceCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString error; // why there is none

    bool isValid() const { return error.isEmpty() && !certificate.isNull() && !key.isNull(); }
    // SHA-256 of the certificate, as pairs of hexadecimal digits joined by ":".
    QString fingerprint() const;

    // Reads the pair of PEM files.
    static ServiceCertificate load(const QString &certificatePath, const QString &keyPath);
    // Reads the pair, creating it first when neither file exists: an EC P-256 key (readable by the
    // owner only) and a certificate for ten years naming `hosts` (names and addresses).
    static ServiceCertificate loadOrCreate(const QString &certificatePath, const QString &keyPath,
                                           const QStringList &hosts);
};
