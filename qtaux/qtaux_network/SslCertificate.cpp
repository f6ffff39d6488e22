/*
 * Builds a non-null identity from whatever pair it is given and compares identities by flag,
 * certificate and key.
 */
#include "SslCertificate.h"

SslCertificate::SslCertificate(const QSslCertificate& certificate, const QSslKey& privateKey)
    : m_isNull(false)
    , m_certificate(certificate)
    , m_privateKey(privateKey)
{
}

bool SslCertificate::operator==(const SslCertificate& other) const
{
    return m_isNull == other.m_isNull && m_certificate == other.m_certificate
        && m_privateKey == other.m_privateKey;
}
