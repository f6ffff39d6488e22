/*
 * Copies the given values into a snapshot and marks it non-null, even when the id is empty or the
 * numbers are zero.
 */
#include "UserSessionSnapshot.h"

UserSessionSnapshot::UserSessionSnapshot(const QByteArray& userSessionId,
                                         qint64 userId,
                                         const UserSessionSnapshotProperties& properties,
                                         qint64 lastAccessedByClientUtcMillis)
    : m_isNull(false)
    , m_userSessionId(userSessionId)
    , m_userId(userId)
    , m_properties(properties)
    , m_lastAccessedByClientUtcMillis(lastAccessedByClientUtcMillis)
{
}
