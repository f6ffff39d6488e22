#include "TestServerCertificate.h"

#include <persistent_data_entities/ServerProperty.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>
#include <storage/ServerPropertyDao.h>
#include <storage/StorageException.h>
#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QDebug>
#include <QDir>

const SelfSignedSslCertificateOptions& testSelfSignedCertificate()
{
    static const SelfSignedSslCertificateOptions certificate = [] {
        QStringList errors;
        const SslCertificate made = qtaux_network_impl::SslCertificateUtilImpl::createSelfSigned(2048, {}, &errors);
        if (made.isNull())
            qWarning() << "Cannot make the test certificate:" << errors;
        return SelfSignedSslCertificateOptions(made.certificate().toPem(), made.privateKey().toPem());
    }();
    return certificate;
}

bool storeTestSelfSignedCertificate(const QString& storageDir)
{
    const SelfSignedSslCertificateOptions& certificate = testSelfSignedCertificate();
    const QString folder = QDir(storageDir).absolutePath();
    if (certificate.isNull() || !PrivateFiles::createFolder(folder))
        return false;
    try {
        StorageImpl storage(folder + QLatin1Char('/') + V8ToV9DatabaseConvertor::v9DatabaseFileName(), nullptr);
        storage.serverPropertyDao()->insertOrReplaceServerProperty(
            ServerProperty::fromSelfSignedSslCertificateOptions(certificate));
    } catch (const StorageException& exception) {
        qWarning() << "Cannot store the test certificate:" << exception.toString();
        return false;
    }
    return true;
}
