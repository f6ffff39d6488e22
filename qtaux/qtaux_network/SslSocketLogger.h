#pragma once

// Rides on one TLS socket as its child and writes the socket's TLS trouble to the log at debug
// level. It only logs: it never tells the socket to ignore an error, so the socket's own error
// handling stays in force. Lives on the socket's thread and dies with the socket.

#include <QObject>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>

class QSslPreSharedKeyAuthenticator;
class QSslSocket;

class SslSocketLogger : public QObject
{
    Q_OBJECT

public:
    explicit SslSocketLogger(QSslSocket* socket);

private Q_SLOTS:
    void onPeerVerifyError(const QSslError& error);
    // Gives no identity and no key, so a pre-shared-key handshake does not succeed.
    void onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator* authenticator);
    void onSslErrors(const QList<QSslError>& errors);
};
