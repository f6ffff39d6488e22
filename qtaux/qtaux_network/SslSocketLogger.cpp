/*
 * Writes a socket's TLS events to the debug log. The logger is a child of the socket, so it is
 * destroyed with it and needs no other owner. Its handlers only log: none ignores an error.
 */
#include "SslSocketLogger.h"

#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QtDebug>

SslSocketLogger::SslSocketLogger(QSslSocket* socket)
    : QObject(socket)
{
    connect(socket, &QSslSocket::peerVerifyError, this, &SslSocketLogger::onPeerVerifyError);
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            &SslSocketLogger::onPreSharedKeyAuthenticationRequired);
    connect(socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this, &SslSocketLogger::onSslErrors);
}

void SslSocketLogger::onPeerVerifyError(const QSslError& error)
{
    qDebug() << error;
}

void SslSocketLogger::onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator* /*authenticator*/)
{
    // The authenticator is left untouched, so this handler supplies no identity or key.
    qDebug("SslSocketLogger::onPreSharedKeyAuthenticationRequired");
}

void SslSocketLogger::onSslErrors(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        qDebug() << error;
}

#include "moc_SslSocketLogger.cpp"
