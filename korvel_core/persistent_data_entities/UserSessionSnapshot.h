#pragma once

// A user session as saved in the session snapshot table, so that it can be restored after a restart.
// The session id is a secret: this type has no debug text. A copyable value; the default is null.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/UserSessionSnapshotProperties.h>

#include <QByteArray>

class UserSessionSnapshot
{
public:
    UserSessionSnapshot() = default;
    UserSessionSnapshot(const QByteArray& userSessionId,
                        qint64 userId,
                        const UserSessionSnapshotProperties& properties,
                        qint64 lastAccessedByClientUtcMillis);

    bool isNull() const { return m_isNull; }
    // The session's 32-byte id.
    const QByteArray& userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    const UserSessionSnapshotProperties& properties() const { return m_properties; }
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

    bool operator==(const UserSessionSnapshot& other) const = default;

private:
    bool m_isNull = true;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    UserSessionSnapshotProperties m_properties;
    qint64 m_lastAccessedByClientUtcMillis = 0;
};
