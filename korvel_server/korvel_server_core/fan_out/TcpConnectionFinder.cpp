/*
 * Resolves an audience in steps: a room or a user's mutual rooms become user ids through the
 * engine, user ids become sessions through the session pool, and each session becomes its newest
 * connection. The wider lookups all end in byUserIds, which removes duplicates and sets the order.
 * Nothing is kept between calls, so a result is a snapshot and holds plain pointers that must not
 * outlive the connections.
 */
#include "TcpConnectionFinder.h"

#include <korvel_server_core/fan_out/AdminUserIdsCache.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QSet>

TcpConnectionFinder::TcpConnectionFinder(const FanOutServices& services)
    : m_sessions(services.sessions)
    , m_connections(services.connections)
    , m_engine(services.engine)
    , m_admins(services.admins)
{
}

TcpConnectionFinder::TcpConnectionFinder(const UserSessionPool* sessions)
    : m_sessions(sessions)
    , m_connections(sessions->services().connections)
    , m_engine(sessions->services().engine)
    , m_admins(nullptr)
{
}

TcpConnection* TcpConnectionFinder::newestConnectionOf(const QByteArray& userSessionId) const
{
    // Relies on the pool listing the most recently bound connection first; another order there
    // would send to an older one.
    const QList<TcpConnection*> connections = m_connections->connectionsByUserSessionId(userSessionId);
    return connections.isEmpty() ? nullptr : connections.first();
}

TcpConnectionList TcpConnectionFinder::byUserSessionId(const QByteArray& userSessionId) const
{
    // A connection may still carry the id of a session that is gone, so the session itself must
    // exist before its connection counts.
    if (!m_sessions->findUserSession(userSessionId))
        return {};
    TcpConnection* connection = newestConnectionOf(userSessionId);
    return connection ? TcpConnectionList{connection} : TcpConnectionList{};
}

TcpConnectionList TcpConnectionFinder::allWithUserSession() const
{
    TcpConnectionList result;
    for (UserSession* session : m_sessions->allUserSessions()) {
        if (TcpConnection* connection = newestConnectionOf(session->userSessionId()))
            result.append(connection);
    }
    return result;
}

TcpConnectionList TcpConnectionFinder::byUserId(qint64 userId) const
{
    TcpConnectionList result;
    for (UserSession* session : m_sessions->userSessionsByUserId(userId)) {
        if (TcpConnection* connection = newestConnectionOf(session->userSessionId()))
            result.append(connection);
    }
    return result;
}

TcpConnectionList TcpConnectionFinder::byUserIds(const QList<qint64>& userIds) const
{
    TcpConnectionList result;
    // Guards against repeated ids: for users 5, 7 and 5 the second 5 adds nothing, and the
    // connections of 5 stay ahead of those of 7.
    QSet<TcpConnection*> seen;
    for (qint64 userId : userIds) {
        for (TcpConnection* connection : byUserId(userId)) {
            if (!seen.contains(connection)) {
                seen.insert(connection);
                result.append(connection);
            }
        }
    }
    return result;
}

TcpConnectionList TcpConnectionFinder::byRoomId(qint64 roomId) const
{
    // Without sessions nobody listens: no engine query (bulk changes such as an import).
    if (m_sessions->userSessionCount() == 0)
        return {};
    return byUserIds(m_engine->userEngine()->userIdsByRoomId(roomId).values());
}

TcpConnectionList TcpConnectionFinder::byMutualRoomsOfUser(qint64 userId) const
{
    if (m_sessions->userSessionCount() == 0)
        return {};
    return byUserIds(m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId).values());
}

TcpConnectionList TcpConnectionFinder::byMutualRoomsOfUserAndAdmins(qint64 userId) const
{
    if (m_sessions->userSessionCount() == 0)
        return {};
    const QList<qint64> mutual = m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId).values();
    Q_ASSERT(m_admins);
    // An administrator who also shares a room is in both lists; the merge keeps the id once, which
    // saves a second walk through the same sessions.
    return byUserIds(mergeAscending(m_admins->adminUserIds().values(), mutual));
}

// Both inputs must be ascending and free of repeats. For 1, 3, 5 and 3, 4 it takes 1, then 3 once
// while both sides advance, then 4; the second list is used up and the tail adds 5, giving 1, 3,
// 4, 5.
QList<qint64> TcpConnectionFinder::mergeAscending(const QList<qint64>& a, const QList<qint64>& b)
{
    QList<qint64> result;
    result.reserve(a.size() + b.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            result.append(a[i++]);
        } else if (b[j] < a[i]) {
            result.append(b[j++]);
        } else {
            result.append(a[i++]);
            ++j;
        }
    }
    // At least one list is used up here, so one of these two calls appends nothing.
    result.append(a.mid(i));
    result.append(b.mid(j));
    return result;
}
