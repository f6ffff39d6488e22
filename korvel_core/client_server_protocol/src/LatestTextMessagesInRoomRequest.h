#pragma once

// Asks for the newest messages of a room above an id the client already has: at most the limit,
// those with the greatest ids, top-level messages and replies alike.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class LatestTextMessagesInRoomRequest : public Request
{
public:
    LatestTextMessagesInRoomRequest() : Request(NetworkMessageType::LatestTextMessagesInRoomRequest) {}
    LatestTextMessagesInRoomRequest(int requestId, qint64 roomId, qint64 greaterThanTextMessageId,
                                    qint32 maxTextMessagesLimit)
        : Request(NetworkMessageType::LatestTextMessagesInRoomRequest, requestId)
        , m_roomId(roomId)
        , m_greaterThanTextMessageId(greaterThanTextMessageId)
        , m_maxTextMessagesLimit(maxTextMessagesLimit)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // Excluded itself.
    qint64 greaterThanTextMessageId() const { return m_greaterThanTextMessageId; }
    // Chosen by the client; the answer is cut at the response budget whatever it says.
    qint32 maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }

    static LatestTextMessagesInRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_greaterThanTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(LatestTextMessagesInRoomRequest)
}
