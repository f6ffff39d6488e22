#pragma once

// Decides the client listener's TLS certificate and key: the administrator's from
// ServerSslOptions when it is enabled and loads, otherwise the self-signed one stored in the
// database. When none is stored, or the stored one does not parse, a new one is made on the
// thread pool (seconds of key generation that must not hold the event loop); until it is stored
// the manager holds no certificate and isReady() is false. When not even a self-signed one can be
// made the process ends with exit code 1. Re-decides on every stored change of ServerSslOptions
// and emits changed whenever the certificate or key in force is replaced, the first one made
// included; a change stored in a turn is acted on once that turn is committed, never for one
// that is rolled back. Main thread only.

#include <qtaux_network/SslCertificate.h>
#include <qtaux_network/SslCertificateUtil.h>

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

class CommitGate;
class Engine;

class SslCertificateManager : public QObject
{
    Q_OBJECT

public:
    SslCertificateManager(Engine* engine, QObject* parent);

    // Null while the first self-signed certificate is being made.
    const SslCertificate& sslCertificate() const { return m_sslCertificate; }
    bool isReady() const { return !m_sslCertificate.isNull(); }
    // Blocks until a certificate being made is ready and takes it, as its completion would (with
    // changed). For callers that cannot go on without it (tests, tools); the program waits for
    // changed instead.
    void waitForCertificate();
    // The storage's gate (null: none), whose COMMIT a stored change of the options waits for.
    void setCommitGate(CommitGate* gate);

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void refreshSslCertificate();

private:
    void onServerSslOptionsChanged();
    SslCertificate storedSelfSignedSslCertificate();
    void startSelfSignedSslCertificateCreation();
    void onSelfSignedSslCertificateCreated();
    void setSslCertificate(const SslCertificate& certificate);

    Engine* m_engine;
    SslCertificate m_sslCertificate;
    bool m_isAdministratorsCertificate = false;
    QFutureWatcher<SslCertificateUtil::GeneratedCertificate>* m_creation = nullptr;
    QPointer<CommitGate> m_commitGate;
};
