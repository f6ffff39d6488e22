#pragma once

// Asks for one slice of one discussion level of a room (the top-level messages, or the replies
// under one top-level message): "Next" gives the smallest ids above the boundary, "Previous" the
// greatest ids below it, at most the limit of them; the boundary itself is never part of the slice.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class TextMessagesInRoomRequest : public Request
{
public:
    enum Direction : qint32
    {
        Previous = 0,
        Next = 1,
    };

    TextMessagesInRoomRequest() : Request(NetworkMessageType::TextMessagesInRoomRequest) {}
    TextMessagesInRoomRequest(int requestId, qint64 roomId, qint64 parentTextMessageId, qint64 boundaryTextMessageId,
                              qint32 maxTextMessagesLimit, Direction direction)
        : Request(NetworkMessageType::TextMessagesInRoomRequest, requestId)
        , m_roomId(roomId)
        , m_parentTextMessageId(parentTextMessageId)
        , m_boundaryTextMessageId(boundaryTextMessageId)
        , m_maxTextMessagesLimit(maxTextMessagesLimit)
        , m_direction(direction)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // 0 for the top level.
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    qint64 boundaryTextMessageId() const { return m_boundaryTextMessageId; }
    // Chosen by the client; the answer is cut at the response budget whatever it says.
    qint32 maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }
    Direction direction() const { return m_direction; }

    // By index, all six elements; the direction is a Bool on the wire, true for Next.
    static TextMessagesInRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    qint64 m_boundaryTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
    Direction m_direction = Previous;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagesInRoomRequest)
}
