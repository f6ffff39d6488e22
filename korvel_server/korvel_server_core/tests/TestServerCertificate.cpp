/*
 * Supplies test servers with one self-signed certificate and key, shared through a file between
 * the programs of a build tree. testSelfSignedCertificate() tries readKept() first, and on a miss
 * makes a pair and hands it to keep(); a static holds the result for the rest of the process.
 * storeTestSelfSignedCertificate() puts the same pair into a storage folder's database as a server
 * property.
 */
#include "TestServerCertificate.h"

#include <persistent_data_entities/ServerProperty.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>
#include <storage/ServerPropertyDao.h>
#include <storage/StorageException.h>
#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>

namespace
{

const QByteArray kCertificateStart = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");

// The pair an earlier test program of this build tree kept: its key, then its certificate. Null
// when there is none, it does not read back, or it is about to expire.
SelfSignedSslCertificateOptions readKept(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    const qsizetype split = pem.indexOf(kCertificateStart);
    // -1 means no certificate in the file, 0 no key in front of it.
    if (split <= 0)
        return {};
    const QSslKey key(pem.left(split), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem.mid(split), QSsl::Pem);
    // The week's margin keeps a pair from expiring in the middle of a run: one with 6 days left is
    // refused and replaced, one with 8 is used.
    if (key.isNull() || certificates.size() != 1
        || certificates.first().expiryDate() < QDateTime::currentDateTimeUtc().addDays(7))
        return {};
    return SelfSignedSslCertificateOptions(pem.mid(split), pem.left(split));
}

// Whole or not at all: programs running side by side read it while another may write it.
void keep(const QString& path, const SelfSignedSslCertificateOptions& certificate)
{
    // Failures here are silent: the caller already has the pair in memory, and a later program
    // that finds no file makes its own.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Set before anything is written, because the file holds a private key without a pass
        // phrase.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The key must come first, as readKept() splits the file where the certificate starts.
        file.write(certificate.privateKeyInPem() + certificate.caCertificateInPem());
        file.commit();
    }
}

} // namespace

const SelfSignedSslCertificateOptions& testSelfSignedCertificate()
{
    // Two programs that both find no file each make a pair and go on with their own; the file
    // keeps the one committed last.
    static const SelfSignedSslCertificateOptions certificate = [] {
        const QString path = QStringLiteral(KORVEL_TEST_CERTIFICATE_FILE);
        const SelfSignedSslCertificateOptions kept = readKept(path);
        if (!kept.isNull())
            return kept;
        QStringList errors;
        const SslCertificate made = qtaux_network_impl::SslCertificateUtilImpl::createSelfSigned(2048, {}, &errors);
        if (made.isNull()) {
            qWarning() << "Cannot make the test certificate:" << errors;
            // The static keeps this failure too: later calls in the process get the same null
            // options without another try.
            return SelfSignedSslCertificateOptions();
        }
        const SelfSignedSslCertificateOptions options(made.certificate().toPem(), made.privateKey().toPem());
        keep(path, options);
        return options;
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
        // Local to this block, so the storage object is gone before the caller starts a server on
        // the same folder.
        StorageImpl storage(folder + QLatin1Char('/') + V8ToV9DatabaseConvertor::v9DatabaseFileName(), nullptr);
        storage.serverPropertyDao()->insertOrReplaceServerProperty(
            ServerProperty::fromSelfSignedSslCertificateOptions(certificate));
    } catch (const StorageException& exception) {
        qWarning() << "Cannot store the test certificate:" << exception.toString();
        return false;
    }
    return true;
}
