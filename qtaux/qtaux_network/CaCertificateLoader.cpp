/*
 * Builds one list of CA certificates and makes it the process-wide default for Qt's TLS
 * connections. The current default list comes first, then the bundle in the application resources,
 * then the given files; duplicates are dropped before the result replaces the default list. As
 * collecting starts from the current default, a repeated call keeps the certificates installed
 * earlier.
 */
#include "CaCertificateLoader.h"

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_network/impl/OpenSslProvider.h>
#include <qtaux_network/impl/Resources.h>

#include <QFileInfo>
#include <QSet>
#include <QSslConfiguration>
#include <QtDebug>

void CaCertificateLoader::loadExtraCaCertificates(const QStringList& extraBundleFiles)
{
    installCaCertificates(collectCaCertificates(extraBundleFiles));
}

QList<QSslCertificate> CaCertificateLoader::collectCaCertificates(const QStringList& extraBundleFiles)
{
    qtaux_network_impl::loadOpenSslDefaultProvider();
    QList<QSslCertificate> all = QSslConfiguration::defaultConfiguration().caCertificates();
    all += createCaCertificatesFromApplicationBundle();
    for (const QString& path : extraBundleFiles) {
        // Paths that are missing or name a folder are skipped silently; a file that exists but
        // cannot be read is logged and adds nothing.
        if (QFileInfo(path).isFile())
            all += createCaCertificatesFromBundleFile(path);
    }

    // The first occurrence stays where it is; a hash keeps this linear.
    QList<QSslCertificate> unique;
    unique.reserve(all.size());
    QSet<QSslCertificate> seen;
    for (const QSslCertificate& certificate : std::as_const(all)) {
        if (!seen.contains(certificate)) {
            seen.insert(certificate);
            unique.append(certificate);
        }
    }
    // With 150 certificates in the default list and 140 in a bundle, 130 of them shared, 290 are
    // collected, 160 kept and 130 reported.
    const qsizetype duplicates = all.size() - unique.size();
    if (duplicates > 0)
        qDebug() << duplicates << "duplicated ca-certificates ignored.";
    return unique;
}

void CaCertificateLoader::installCaCertificates(const QList<QSslCertificate>& certificates)
{
    // defaultConfiguration() returns a copy, so the change takes effect only once it is set back.
    // Configurations copied earlier keep their old list.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    qDebug() << QSslConfiguration::defaultConfiguration().caCertificates().size()
             << "ca-certificates are currently in the default SSL configuration.";
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromApplicationBundle()
{
    const QList<QSslCertificate> certificates =
        certificatesFromBundle(qtaux_network_impl::Resources::instance().caCertificatesBundle());
    // An empty result is logged but does not stop the collection; the other sources still count.
    if (!certificates.isEmpty())
        qDebug() << certificates.size() << "created from bundle in app resources.";
    else
        qCritical() << "No ca-certificates created from bundle in app resources. SSL connections may not work properly.";
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleFile(const QString& filePath)
{
    QByteArray bundle;
    if (!FileUtil::readAll(filePath, &bundle)) {
        qWarning() << "Cannot read file:" << filePath;
        return {};
    }
    const QList<QSslCertificate> certificates = certificatesFromBundle(bundle);
    if (!certificates.isEmpty())
        qDebug() << certificates.size() << "ca-certificates created from bundle bundle file:" << filePath;
    else
        qCritical() << "No ca-certificates created from bundle file:" << filePath;
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::certificatesFromBundle(const QByteArray& bundle)
{
    // fromData() parses one encoding per call, and data in the other encoding yields an empty
    // list. Joining both results therefore accepts either kind of bundle without detecting the
    // format.
    return QSslCertificate::fromData(bundle, QSsl::Pem) + QSslCertificate::fromData(bundle, QSsl::Der);
}
