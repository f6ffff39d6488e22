/*
 * Chooses between the administrator's certificate and a self-signed one, and passes either to
 * setSslCertificate, the one place that replaces m_sslCertificate and emits changed. The choice is
 * made in refreshSslCertificate, at construction and after each committed change of the options.
 * When no usable self-signed certificate is stored, a background job makes one and its result
 * comes back to this thread. A non-null m_creation marks that job as under way, and
 * m_isAdministratorsCertificate decides whether its result is put in force or only stored.
 */
#include "SslCertificateManager.h"

#include <korvel_server_core/fan_out/ServerPropertyWatcher.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <storage/CommitGate.h>

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QtDebug>

#include <cstdlib>

SslCertificateManager::SslCertificateManager(Engine* engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    auto* watcher = new ServerPropertyWatcher(ServerPropertyType::ServerSslOptions, m_engine, this);
    connect(watcher, &ServerPropertyWatcher::serverPropertyChanged, this, &SslCertificateManager::onServerSslOptionsChanged);
    // A certificate found at once is set here, before anyone can have connected to changed, so an
    // owner has to ask isReady() after construction as well.
    refreshSslCertificate();
}

void SslCertificateManager::setCommitGate(CommitGate* gate)
{
    m_commitGate = gate;
}

void SslCertificateManager::onServerSslOptionsChanged()
{
    // The listener is restarted with the options only once they are stored: a rolled-back change
    // leaves the certificate in force as it was.
    CommitGate::whenCommitted(m_commitGate, this, [this] { refreshSslCertificate(); });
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
            m_isAdministratorsCertificate = true;
            setSslCertificate(loaded);
            return;
        }
        qCritical().noquote() << "Cannot create SSL certificate from ServerSslOptions";
    }
    // Cleared before the creation starts, because its completion reads the flag. If the options
    // switch to the administrator's certificate and back while a key is being made, the running
    // job is kept and its result is put in force. Until then a certificate already in force stays
    // so.
    m_isAdministratorsCertificate = false;
    const SslCertificate stored = storedSelfSignedSslCertificate();
    if (stored.isNull())
        startSelfSignedSslCertificateCreation();
    else
        setSslCertificate(stored);
}

void SslCertificateManager::setSslCertificate(const SslCertificate& certificate)
{
    // An options change that yields the same certificate and key ends here, without changed.
    if (certificate == m_sslCertificate)
        return;
    m_sslCertificate = certificate;
    // What users compare with the certificate their app or browser shows them.
    qInfo().noquote() << "TLS certificate SHA-256 fingerprint:"
                      << QString::fromLatin1(certificate.certificate().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    // Emitted after the assignment, so that slots read the new certificate from sslCertificate().
    Q_EMIT changed();
}

SslCertificate SslCertificateManager::storedSelfSignedSslCertificate()
{
    const SelfSignedSslCertificateOptions stored =
        m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
    if (stored.isNull())
        return {};
    qDebug().noquote() << "Reading the saved self-signed SSL certificate from local storage...";
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(stored.caCertificateInPem(), QSsl::Pem);
    const QSslKey key(stored.privateKeyInPem(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    // Data that does not parse counts as none stored: the caller starts a creation, whose result
    // replaces it in the database.
    if (certificates.isEmpty() || key.isNull()) {
        qCritical().noquote() << "Invalid self-signed SSL certificate from local storage. Creating new one.";
        return {};
    }
    qDebug().noquote() << "The saved self-signed SSL certificate successfully read from local storage.";
    return SslCertificate(certificates.first(), key);
}

void SslCertificateManager::startSelfSignedSslCertificateCreation()
{
    if (m_creation)
        return;
    qDebug().noquote() << "Creating a new self-signed SSL certificate...";
    m_creation = new QFutureWatcher<SslCertificateUtil::GeneratedCertificate>(this);
    // Connected before setFuture, so that a job that finishes quickly cannot have its signal
    // missed.
    connect(m_creation, &QFutureWatcherBase::finished, this, &SslCertificateManager::onSelfSignedSslCertificateCreated);
    m_creation->setFuture(SslCertificateUtil::createSelfSignedCertificateAsync());
}

void SslCertificateManager::waitForCertificate()
{
    if (!m_creation)
        return;
    // Waiting does not deliver the finished signal, which needs the event loop, so the completion
    // is called directly. When the signal comes later, the null m_creation makes it do nothing.
    m_creation->waitForFinished();
    onSelfSignedSslCertificateCreated();
}

void SslCertificateManager::onSelfSignedSslCertificateCreated()
{
    // Called once by the watcher and maybe once before it by waitForCertificate.
    if (!m_creation)
        return;
    const SslCertificateUtil::GeneratedCertificate generated = m_creation->result();
    // This may run inside the watcher's own finished signal, so the watcher must outlive the call.
    // The null pointer lets a later refresh start another creation.
    m_creation->deleteLater();
    m_creation = nullptr;
    if (generated.certificate.isNull()) {
        qCritical().noquote() << "Cannot create self-signed SSL certificate. Errors:"
                              << generated.errors.join(QStringLiteral("; "));
        std::exit(1);
    }
    const SslCertificate& created = generated.certificate;
    // Stored even while the administrator's certificate is in force, so a later fall-back finds
    // this one instead of making another.
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
        SelfSignedSslCertificateOptions(created.certificate().toPem(), created.privateKey().toPem()));
    qDebug().noquote() << "A new self-signed SSL certificate created successfully.";
    // The administrator's certificate may have come into force meanwhile.
    if (!m_isAdministratorsCertificate)
        setSslCertificate(created);
}

#include "moc_SslCertificateManager.cpp"
