/*
 * Joins two tables to turn a sender into its hearers: room to members, held here, and member to
 * connections, asked of the pool at each call. Nothing is cached between calls, so a changed room
 * set or a deleted session counts from the next frame.
 */
#include "UdpDatagramDispatcher.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"

#include <QSet>

namespace udp_datagram_processor_impl
{

UdpDatagramDispatcher::UdpDatagramDispatcher(const UdpConnectionPool* pool) : m_pool(pool) {}

void UdpDatagramDispatcher::setUserToRoomRelations(const UserToRoomRelationSet& relations)
{
    QHash<qint64, FlatSet<qint64>> userIdsByRoomId;
    // The set is sorted by user id, so every room's members arrive ascending.
    for (const UserToRoomRelation& relation : relations.list())
        userIdsByRoomId[relation.roomId()].insert(relation.userId());
    // Built aside and exchanged whole, so a room absent from the new set disappears.
    m_userIdsByRoomId.swap(userIdsByRoomId);
}

QList<UdpConnection*> UdpDatagramDispatcher::audioRecipients(const UdpConnection* sender) const
{
    const FlatSet<qint64>& streamRooms = sender->roomsToStreamAudioTo();
    QList<UdpConnection*> recipients;
    if (streamRooms.isEmpty())
        return recipients;
    // Within one room every user, and so every connection, comes once: only several rooms can
    // repeat a candidate.
    const bool mayRepeat = streamRooms.size() > 1;
    QSet<const UdpConnection*> seen;
    for (qint64 roomId : streamRooms) {
        const auto room = m_userIdsByRoomId.constFind(roomId);
        if (room == m_userIdsByRoomId.cend())
            continue;
        for (qint64 userId : *room) {
            for (UdpConnection* candidate : m_pool->udpConnectionsByUserId(userId)) {
                if (mayRepeat) {
                    if (seen.contains(candidate))
                        continue;
                    // Marked before the tests below: they do not depend on the room, so a repeat
                    // would end the same way.
                    seen.insert(candidate);
                }
                // Streaming to {10, 20}, a member of room 10 who receives from {20} passes.
                if (!ascendingRangesIntersect(candidate->roomsToReceiveAudioFrom(), streamRooms))
                    continue;
                if (candidate == sender && !sender->isVoiceEchoEnabled())
                    continue;
                recipients.append(candidate);
            }
        }
    }
    return recipients;
}
}
