#pragma once

// Chooses who hears a sender's audio: the sessions of the members of the rooms the sender streams
// to whose receive set shares a room, any room, with that stream set. The sender's own session
// hears itself only with voice echo on; its other sessions are treated like anyone else's.
// Knows every room's members, rebuilt whole from each membership set it is given.
// Relay thread only.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QHash>
#include <QList>

namespace udp_datagram_processor_impl
{
class UdpConnection;
class UdpConnectionPool;

class UdpDatagramDispatcher
{
public:
    explicit UdpDatagramDispatcher(const UdpConnectionPool* pool);

    void setUserToRoomRelations(const UserToRoomRelationSet& relations);

    // Each recipient once: by stream room, then member user, ascending, then the user's
    // connections in creation order.
    QList<UdpConnection*> audioRecipients(const UdpConnection* sender) const;

private:
    const UdpConnectionPool* m_pool;
    QHash<qint64, FlatSet<qint64>> m_userIdsByRoomId;
};
}
