#pragma once

// What the server core is built from: where it listens, whether it runs under a control server,
// where attachment files live and how long idle sessions last. A plain copyable value.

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

private:
    HostPort m_listenHostPort;
    bool m_cloud;
    QString m_attachmentsDirPath;
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
};
