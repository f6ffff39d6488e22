#pragma once

// The client's TLS-capable socket with its connection timeout: 15000 ms by default for name
// resolution and the TCP connect (not the TLS handshake), after which it reports
// SocketTimeoutError like any other socket error. Logs its connection, encryption and errors;
// certificate errors are logged and never ignored. The owning client's thread only.

#include <QSslSocket>
#include <QString>
#include <QTimer>

namespace ldap_impl
{
class LDAPSocket : public QSslSocket
{
public:
    static constexpr int DefaultConnectTimeoutMillis = 15000;

    LDAPSocket(const QString& host, quint16 port, int connectTimeoutMillis, QObject* parent);

    // host ":" port, as given to connect.
    const QString& connection() const { return m_connection; }

private:
    void onConnectTimeout();
    void onSocketStateChanged(QAbstractSocket::SocketState state);

    QTimer m_connectTimer;
    QString m_connection;
};
}
