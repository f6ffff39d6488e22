#pragma once

// The self-signed certificate the server generated for itself, with its private key (PEM bytes).
// Stored as the data of a server property; a null record means none was generated yet.
// A plain value; any thread may use its own copy.
// The private key is a secret: the debug text shows only the byte counts of both blocks, and what
// goes to a client is withSecretsBlanked().

#include <QByteArray>
#include <QString>

class SelfSignedSslCertificateOptions
{
public:
    // The null record.
    SelfSignedSslCertificateOptions() = default;
    SelfSignedSslCertificateOptions(const QByteArray& caCertificateInPem, const QByteArray& privateKeyInPem)
        : m_isNull(false), m_caCertificateInPem(caCertificateInPem), m_privateKeyInPem(privateKeyInPem)
    {
    }

    bool isNull() const { return m_isNull; }
    const QByteArray& caCertificateInPem() const { return m_caCertificateInPem; }
    const QByteArray& privateKeyInPem() const { return m_privateKeyInPem; }

    // The same record with the private key empty.
    SelfSignedSslCertificateOptions withSecretsBlanked() const;

    // Empty bytes give the null record silently; damaged bytes give it after a critical log line.
    static SelfSignedSslCertificateOptions fromByteArray(const QByteArray& bytes);
    // Zero bytes for the null record.
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const SelfSignedSslCertificateOptions&, const SelfSignedSslCertificateOptions&) = default;

private:
    bool m_isNull = true;
    QByteArray m_caCertificateInPem;
    QByteArray m_privateKeyInPem;
};
