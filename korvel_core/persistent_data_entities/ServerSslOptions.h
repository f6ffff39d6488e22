#pragma once

// The TLS settings of the client listener: whether TLS uses this record's certificate and key,
// the certificate, its private key and the key's pass phrase (PEM texts). Stored as the data of a
// server property.
// A plain value; any thread may use its own copy.
// The private key and its pass phrase are secrets: the debug text shows only their lengths, and
// what goes to a client is withSecretsBlanked(). The certificate is public and shown in full.

#include <QByteArray>
#include <QString>

class ServerSslOptions
{
public:
    // The null record.
    ServerSslOptions() = default;
    ServerSslOptions(bool isUseCaCertificateForSsl, const QString& caCertificateInPem,
                     const QString& caCertificatePrivateKey, const QString& privateKeyPassword);

    // This record's certificate not used; three empty texts.
    static const ServerSslOptions& defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isUseCaCertificateForSsl() const { return m_isUseCaCertificateForSsl; }
    const QString& caCertificateInPem() const { return m_caCertificateInPem; }
    const QString& caCertificatePrivateKey() const { return m_caCertificatePrivateKey; }
    const QString& privateKeyPassword() const { return m_privateKeyPassword; }

    // The same record with the private key and its pass phrase empty.
    ServerSslOptions withSecretsBlanked() const;

    // Damaged or empty bytes give the null record after a critical log line.
    static ServerSslOptions fromByteArray(const QByteArray& bytes);
    // The null record too is written as its fields.
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const ServerSslOptions&, const ServerSslOptions&) = default;

private:
    bool m_isNull = true;
    bool m_isUseCaCertificateForSsl = false;
    QString m_caCertificateInPem;
    QString m_caCertificatePrivateKey;
    QString m_privateKeyPassword;
};
