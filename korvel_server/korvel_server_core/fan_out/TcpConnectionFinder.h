#pragma once

// Which binary connections should receive a message meant for a session, a user, several users,
// a room, or the users who can see a user. Every session contributes at most its most recently
// bound connection; every list holds each connection once, in first-seen order. Protocol
// versions are not looked at here: TcpConnectionList::sendToClients skips clients without a
// handshake. A small value built on the spot from the fan-out services, or from the session pool
// by the sessions; it reads the pools and the engine at each call. Main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <tcp_connection/TcpConnectionList.h>

#include <QByteArray>
#include <QList>

#include <concepts>

class TcpConnectionFinder
{
public:
    explicit TcpConnectionFinder(const FanOutServices& services);
    // For the request handlers, which hold a pointer to what hands the services out (the server).
    template <typename Holder>
        requires requires(const Holder& holder) {
            { holder->fanOutServices() } -> std::convertible_to<const FanOutServices&>;
        }
    explicit TcpConnectionFinder(const Holder& holder) : TcpConnectionFinder(holder->fanOutServices())
    {
    }
    // Knows no administrators: byMutualRoomsOfUserAndAdmins needs the services'.
    explicit TcpConnectionFinder(const UserSessionPool* sessions);

    // Empty when the pool has no such session or nothing is bound to it.
    TcpConnectionList byUserSessionId(const QByteArray& userSessionId) const;
    TcpConnectionList allWithUserSession() const;
    // The user's sessions newest first.
    TcpConnectionList byUserId(qint64 userId) const;
    TcpConnectionList byUserIds(const QList<qint64>& userIds) const;
    TcpConnectionList byRoomId(qint64 roomId) const;
    // Everyone who shares a room with the user, the user included when in any room.
    TcpConnectionList byMutualRoomsOfUser(qint64 userId) const;
    // Those and every administrator.
    TcpConnectionList byMutualRoomsOfUserAndAdmins(qint64 userId) const;

    // Two ascending id lists merged into one, ascending, each id once.
    static QList<qint64> mergeAscending(const QList<qint64>& a, const QList<qint64>& b);

private:
    TcpConnection* newestConnectionOf(const QByteArray& userSessionId) const;

    const UserSessionPool* m_sessions;
    TcpConnectionPool* m_connections;
    Engine* m_engine;
    AdminUserIdsCache* m_admins;
};
