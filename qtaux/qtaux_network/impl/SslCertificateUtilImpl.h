#pragma once

// The crypto-library side of SslCertificateUtil. Reentrant, like the public class. Tests reach
// createSelfSigned directly to generate with smaller keys than the server uses.

#include <qtaux_network/SslCertificate.h>

#include <QStringList>

namespace qtaux_network_impl
{
class SslCertificateUtilImpl
{
public:
    static constexpr int kRsaBits = 4096;
    static constexpr long kValiditySeconds = 94608000; // 1095 days
    static constexpr int kSerialBits = 159;            // a positive serial fits 20 octets

    static SslCertificate load(const QByteArray& certificatePem, const QByteArray& privateKeyPem,
                               const QByteArray& privateKeyPassword, QStringList* errors);
    static SslCertificate createSelfSigned(int rsaBits, const QStringList& hostNames, QStringList* errors);

    // The subjectAltName entries for `hostNames`: each name once, IP addresses as such, wildcard
    // listen addresses ("0.0.0.0", "::") and empty names dropped, then "localhost", this
    // machine's host name, "127.0.0.1" and "::1".
    static QStringList subjectAltNames(const QStringList& hostNames);
};
}
