#include "SslCertificateUtil.h"

#include <qtaux_network/impl/SslCertificateUtilImpl.h>

#include <QtConcurrent/QtConcurrentRun>

using qtaux_network_impl::SslCertificateUtilImpl;

SslCertificate SslCertificateUtil::loadKeyAndCertificate(const QByteArray& certificatePem,
                                                         const QByteArray& privateKeyPem,
                                                         const QByteArray& privateKeyPassword,
                                                         QStringList* errors)
{
    return SslCertificateUtilImpl::load(certificatePem, privateKeyPem, privateKeyPassword, errors);
}

SslCertificate SslCertificateUtil::createSelfSignedCertificate(QStringList* errors, const QStringList& hostNames)
{
    return SslCertificateUtilImpl::createSelfSigned(SslCertificateUtilImpl::kRsaBits, hostNames, errors);
}

QFuture<SslCertificateUtil::GeneratedCertificate>
SslCertificateUtil::createSelfSignedCertificateAsync(const QStringList& hostNames)
{
    return QtConcurrent::run([hostNames] {
        GeneratedCertificate generated;
        generated.certificate = createSelfSignedCertificate(&generated.errors, hostNames);
        return generated;
    });
}
