#pragma once

// The connections of a room's members, as TcpConnectionFinder::byRoomId gives them, kept from one
// event to the next: a busy room's fan-out resolves its audience once instead of reading every
// membership, session and connection again for each message. Everything is forgotten at once on
// any change that could alter an audience: an engine event of users, rooms or memberships (any
// type not known to leave audiences alone), an import (the server connects it to clear), a
// session made or about to end, a connection bound or about to go and gone. So no list ever holds
// a connection that is destroyed.
// A child of the server's event handler; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <tcp_connection/TcpConnectionList.h>

#include <QHash>
#include <QObject>

class EngineEvent;

class RoomConnectionsCache : public QObject
{
    Q_OBJECT

public:
    RoomConnectionsCache(const FanOutServices& services, QObject* parent);

    // A shared copy: it stays valid while the caller sends, even if a change clears the cache.
    TcpConnectionList byRoomId(qint64 roomId);
    // Called with every engine event before it is handled.
    void onEngineEvent(const EngineEvent& event);
    void clear() { m_byRoomId.clear(); }

private:
    FanOutServices m_services;
    QHash<qint64, TcpConnectionList> m_byRoomId;
};
