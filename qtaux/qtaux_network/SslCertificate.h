#pragma once

// The server's TLS identity: a certificate with its private key, held unencrypted. The null value
// stands for "no certificate" or "could not be made" and holds a null certificate and a null key.
// A plain value: copy it freely; a const value may be read from any thread.

#include <QSslCertificate>
#include <QSslKey>

class SslCertificate
{
public:
    SslCertificate() = default;
    SslCertificate(const QSslCertificate& certificate, const QSslKey& privateKey);

    bool isNull() const { return m_isNull; }
    const QSslCertificate& certificate() const { return m_certificate; }
    const QSslKey& privateKey() const { return m_privateKey; }

    bool operator==(const SslCertificate& other) const;

private:
    bool m_isNull = true;
    QSslCertificate m_certificate;
    QSslKey m_privateKey;
};
