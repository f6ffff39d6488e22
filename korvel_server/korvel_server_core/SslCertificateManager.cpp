#include "SslCertificateManager.h"

#include <korvel_server_core/ServerPropertyWatcher.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <qtaux_network/SslCertificateUtil.h>

#include <QSslCertificate>
#include <QSslKey>
#include <QtDebug>

#include <cstdlib>

SslCertificateManager::SslCertificateManager(Engine* engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    auto* watcher = new ServerPropertyWatcher(ServerPropertyType::ServerSslOptions, m_engine, this);
    connect(watcher, &ServerPropertyWatcher::serverPropertyChanged, this, &SslCertificateManager::refreshSslCertificate);
    refreshSslCertificate();
}

void SslCertificateManager::refreshSslCertificate()
{
    const ServerSslOptions options = m_engine->serverPropertyEngine()->serverSslOptions();
    if (options.isUseCaCertificateForSsl()) {
        const SslCertificate loaded = SslCertificateUtil::loadKeyAndCertificate(
            options.caCertificateInPem().toUtf8(), options.caCertificatePrivateKey().toUtf8(),
            options.privateKeyPassword().toUtf8());
        if (!loaded.isNull()) {
            qDebug().noquote() << "SSL certificate loaded successfully from ServerSslOptions";
            setSslCertificate(loaded);
            return;
        }
        qCritical().noquote() << "Cannot create SSL certificate from ServerSslOptions";
    }
    setSslCertificate(getOrCreateSelfSignedSslCertificate());
}

void SslCertificateManager::setSslCertificate(const SslCertificate& certificate)
{
    if (certificate == m_sslCertificate)
        return;
    m_sslCertificate = certificate;
    Q_EMIT changed();
}

SslCertificate SslCertificateManager::getOrCreateSelfSignedSslCertificate()
{
    const SelfSignedSslCertificateOptions stored =
        m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
    if (stored.isNull())
        return recreateSelfSignedSslCertificate();
    qDebug().noquote() << "Reading the saved self-signed SSL certificate from local storage...";
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(stored.caCertificateInPem(), QSsl::Pem);
    const QSslKey key(stored.privateKeyInPem(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (certificates.isEmpty() || key.isNull()) {
        qCritical().noquote() << "Invalid self-signed SSL certificate from local storage. Creating new one.";
        return recreateSelfSignedSslCertificate();
    }
    qDebug().noquote() << "The saved self-signed SSL certificate successfully read from local storage.";
    return SslCertificate(certificates.first(), key);
}

SslCertificate SslCertificateManager::recreateSelfSignedSslCertificate()
{
    qDebug().noquote() << "Creating a new self-signed SSL certificate...";
    QStringList errors;
    const SslCertificate created = SslCertificateUtil::createSelfSignedCertificate(&errors);
    if (created.isNull()) {
        qCritical().noquote() << "Cannot create self-signed SSL certificate. Errors:" << errors.join(QStringLiteral("; "));
        std::exit(1);
    }
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
        SelfSignedSslCertificateOptions(created.certificate().toPem(), created.privateKey().toPem()));
    qDebug().noquote() << "A new self-signed SSL certificate created successfully.";
    return created;
}
