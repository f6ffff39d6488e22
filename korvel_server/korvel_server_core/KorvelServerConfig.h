#pragma once

// What the server core is built from: where it listens, whether it runs under a control server,
// where attachment files live, how long idle sessions last and how many connections it takes. A
// plain copyable value.

#include <qtaux_core/prime/HostPort.h>

#include <QString>

class KorvelServerConfig
{
public:
    KorvelServerConfig(const HostPort& listenHostPort, bool cloud, const QString& attachmentsDirPath,
                       qint32 webApiSessionTimeoutInSec, qint32 mobileSessionTimeoutInSec)
        : m_listenHostPort(listenHostPort)
        , m_cloud(cloud)
        , m_attachmentsDirPath(attachmentsDirPath)
        , m_webApiSessionTimeoutInSec(webApiSessionTimeoutInSec)
        , m_mobileSessionTimeoutInSec(mobileSessionTimeoutInSec)
    {
    }

    const HostPort& listenHostPort() const { return m_listenHostPort; }
    bool isCloud() const { return m_cloud; }
    const QString& attachmentsDirPath() const { return m_attachmentsDirPath; }
    qint32 webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    qint32 mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }

    // Open connections of one client address (an IPv6 /64) and of all clients, binary and HTTP;
    // the listener refuses one past either at accept. No company of 10,000 users meets the
    // defaults.
    static constexpr int DefaultMaxConnectionsPerAddress = 256;
    static constexpr int DefaultMaxConnections = 50000;
    int maxConnectionsPerAddress() const { return m_maxConnectionsPerAddress; }
    int maxConnections() const { return m_maxConnections; }
    void setConnectionLimits(int maxPerAddress, int maxTotal)
    {
        m_maxConnectionsPerAddress = maxPerAddress;
        m_maxConnections = maxTotal;
    }

private:
    HostPort m_listenHostPort;
    bool m_cloud;
    QString m_attachmentsDirPath;
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
    int m_maxConnectionsPerAddress = DefaultMaxConnectionsPerAddress;
    int m_maxConnections = DefaultMaxConnections;
};
