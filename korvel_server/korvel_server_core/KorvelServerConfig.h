#pragma once

// What the server core is built from: where it listens, whether it runs under a control server,
// where attachment files live, how long idle sessions last, how many connections it takes and how
// much its clients may make it hold (the ClientLedger's bounds). A plain copyable value.

#include <qtaux_core/prime/HostPort.h>
#include <qtaux_network/ClientLedger.h>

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
    // the listener refuses one past either at accept. What a connection makes the server hold is
    // bounded by the ledger, so the per-address bound is about descriptors only: an office of a
    // thousand, each with an app and a browser, fits behind one address. No company of 10,000
    // users meets the total.
    static constexpr int DefaultMaxConnectionsPerAddress = 2048;
    static constexpr int DefaultMaxConnections = 50000;
    int maxConnectionsPerAddress() const { return m_maxConnectionsPerAddress; }
    int maxConnections() const { return m_maxConnections; }
    void setConnectionLimits(int maxPerAddress, int maxTotal)
    {
        m_maxConnectionsPerAddress = maxPerAddress;
        m_maxConnections = maxTotal;
    }

    const ClientLedgerBounds& holdBounds() const { return m_holdBounds; }
    void setHoldBounds(const ClientLedgerBounds& bounds) { m_holdBounds = bounds; }

private:
    HostPort m_listenHostPort;
    bool m_cloud;
    QString m_attachmentsDirPath;
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
    int m_maxConnectionsPerAddress = DefaultMaxConnectionsPerAddress;
    int m_maxConnections = DefaultMaxConnections;
    ClientLedgerBounds m_holdBounds;
};
