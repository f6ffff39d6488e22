#pragma once

// Makes the server's TLS identity: reads an administrator's PEM certificate and private key, or
// generates a self-signed certificate. Every operation is reentrant and may run on any thread;
// they share nothing but the crypto library's per-thread error queue. None throws or logs: a
// failure gives the null value and, when `errors` is given, the crypto library's error lines.

#include <qtaux_network/SslCertificate.h>

#include <QFuture>
#include <QStringList>

class SslCertificateUtil
{
public:
    // The first certificate of `certificatePem` and the private key of `privateKeyPem`, decrypted
    // with `privateKeyPassword` when that is not empty (an encrypted key with an empty pass phrase
    // fails at once; nothing ever prompts). A key that does not belong to the certificate is
    // refused, so a pair that no TLS handshake could use is never accepted.
    static SslCertificate loadKeyAndCertificate(const QByteArray& certificatePem,
                                                const QByteArray& privateKeyPem,
                                                const QByteArray& privateKeyPassword,
                                                QStringList* errors = nullptr);

    // A new self-signed certificate: RSA 4096 with SHA-384, valid for 1095 days from now, empty
    // subject and issuer, X.509 v3 with a random serial, basicConstraints CA:FALSE and a
    // subjectAltName naming `hostNames` plus this machine and its loopback addresses.
    // Key generation takes seconds: call it off the event loop, or use the asynchronous form.
    static SslCertificate createSelfSignedCertificate(QStringList* errors = nullptr,
                                                      const QStringList& hostNames = {});

    struct GeneratedCertificate
    {
        SslCertificate certificate;
        QStringList errors;
    };

    // createSelfSignedCertificate on a thread of the global pool; watch the future from any thread.
    static QFuture<GeneratedCertificate> createSelfSignedCertificateAsync(const QStringList& hostNames = {});
};
