#pragma once

// How other clients of the same user see one of the user's sessions: the hash of its session id, when it
// was created, the client's IPv4 address and platform. The session id itself is never part of it.
// A copyable value; the default is null with an empty hash, zeros and type Unknown.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QList>
#include <QString>

class UserSessionInfo
{
public:
    UserSessionInfo() = default;
    UserSessionInfo(const QByteArray& userSessionIdHash,
                    qint64 userSessionCreatedUtcInMillis,
                    quint32 clientIpV4Address,
                    ClientType clientType);

    bool isNull() const { return m_isNull; }
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 userSessionCreatedUtcInMillis() const { return m_userSessionCreatedUtcInMillis; }
    // The first dotted part in the most significant byte.
    quint32 clientIpV4Address() const { return m_clientIpV4Address; }
    ClientType clientType() const { return m_clientType; }

    bool operator==(const UserSessionInfo& other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_userSessionIdHash;
    qint64 m_userSessionCreatedUtcInMillis = 0;
    quint32 m_clientIpV4Address = 0;
    ClientType m_clientType = ClientType::Unknown;
};

using UserSessionInfoList = QList<UserSessionInfo>;
