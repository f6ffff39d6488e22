#pragma once

// Decides the client listener's TLS certificate and key: the administrator's from
// ServerSslOptions when it is enabled and loads, otherwise the self-signed one stored in the
// database, made once when none is stored or the stored one does not parse. After construction it
// always holds a certificate; when not even a self-signed one can be made the process ends with
// exit code 1. Re-decides on every stored change of ServerSslOptions and emits changed only when
// the certificate or key in force is replaced. Main thread only.

#include <qtaux_network/SslCertificate.h>

#include <QObject>

class Engine;

class SslCertificateManager : public QObject
{
    Q_OBJECT

public:
    SslCertificateManager(Engine* engine, QObject* parent);

    const SslCertificate& sslCertificate() const { return m_sslCertificate; }

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void refreshSslCertificate();

private:
    SslCertificate getOrCreateSelfSignedSslCertificate();
    SslCertificate recreateSelfSignedSslCertificate();
    void setSslCertificate(const SslCertificate& certificate);

    Engine* m_engine;
    SslCertificate m_sslCertificate;
};
