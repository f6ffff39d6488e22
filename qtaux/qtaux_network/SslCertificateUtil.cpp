/*
 * Passes loading and generation on to the implementation class and offers generation as a task of
 * the global thread pool. The task runs the synchronous form and publishes certificate and errors
 * together as one result; a failure also finishes the future, with a null certificate.
 */
#include "SslCertificateUtil.h"

#include <qtaux_network/OpenSslThreadState.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>

#include <QPromise>
#include <QThreadPool>

#include <memory>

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
    // A QPromise cannot be copied; the shared pointer lets the lambda that captures it be copied.
    auto promise = std::make_shared<QPromise<GeneratedCertificate>>();
    QFuture<GeneratedCertificate> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, hostNames] {
        GeneratedCertificate generated;
        generated.certificate = createSelfSignedCertificate(&generated.errors, hostNames);
        // Done before the result is published, so whoever waits on the future continues only after
        // this thread's state is freed.
        releaseOpenSslThreadState();
        promise->addResult(std::move(generated));
        promise->finish();
    });
    return future;
}
