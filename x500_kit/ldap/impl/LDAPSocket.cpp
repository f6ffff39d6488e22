/*
 * Puts a time limit on connecting and logs what happens to the socket. The socket's own
 * stateChanged starts and stops the timer, so callers connect as with a plain QSslSocket. On
 * expiry the error is set, reported and followed by an abort.
 */
#include <ldap/impl/LDAPSocket.h>

#include <qtaux_network/SslErrorUtil.h>

#include <QDebug>

namespace ldap_impl
{
LDAPSocket::LDAPSocket(const QString& host, quint16 port, int connectTimeoutMillis, QObject* parent)
    : QSslSocket(parent), m_connectTimer(this), m_connection(host + QLatin1Char(':') + QString::number(port))
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeoutMillis);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, &LDAPSocket::onConnectTimeout);
    QObject::connect(this, &QSslSocket::connected, this, [this] { qInfo() << "Connected to: " << m_connection; });
    QObject::connect(this, &QSslSocket::encrypted, this, [this] { qInfo() << "Encrypted connection: " << m_connection; });
    QObject::connect(this, &QSslSocket::errorOccurred, this, [this] {
        qCritical() << "Error " << errorString() << ", connection: " << m_connection;
    });
    QObject::connect(this, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        qWarning() << "TLS certificate of the directory server refused:" << SslErrorUtil::toString(errors)
                   << ", connection: " << m_connection;
    });
    QObject::connect(this, &QSslSocket::stateChanged, this, &LDAPSocket::onSocketStateChanged);
}

void LDAPSocket::onSocketStateChanged(QAbstractSocket::SocketState state)
{
    // The timer is not restarted on the step from lookup to connecting, so both share one limit:
    // with 15000 ms, a lookup of 4 s leaves 11 s for the connect.
    if (state == HostLookupState || state == ConnectingState) {
        if (!m_connectTimer.isActive())
            m_connectTimer.start();
    } else {
        m_connectTimer.stop();
    }
}

void LDAPSocket::onConnectTimeout()
{
    // Error code and text are set before the signal, as slots such as the logging one above read
    // errorString().
    setSocketError(SocketTimeoutError);
    setErrorString(QStringLiteral("The socket operation timed out."));
    Q_EMIT errorOccurred(SocketTimeoutError);
    // The owner has gone to Error by now; the attempt itself must not linger.
    abort();
}
}
