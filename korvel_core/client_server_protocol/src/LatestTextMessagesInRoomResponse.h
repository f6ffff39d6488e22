#pragma once

// The newest messages of a room that a LatestTextMessagesInRoomRequest asked for, with their
// attachments. The messages are written within the response budget (BudgetedTextMessageSlice.h):
// in ascending id order, and those that do not fit stay out with their attachments after one
// warning line, so the answer always fits its frame. No error on the wire; index 3 is an empty
// ByteArray that is never read, though a list must still hold it.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

namespace client_server_protocol
{
class LatestTextMessagesInRoomResponse : public Response
{
public:
    LatestTextMessagesInRoomResponse();
    LatestTextMessagesInRoomResponse(int requestId, qint64 roomId, const TextMessageSet& textMessages,
                                     const AttachmentSet& attachments);
    // For the factories only: the error stays in memory, it is never written.
    LatestTextMessagesInRoomResponse(int requestId, const ResponseError& error);

    qint64 roomId() const { return m_roomId; }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    const AttachmentSet& attachments() const { return m_attachments; }

    static LatestTextMessagesInRoomResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
};

KORVEL_NETWORK_MESSAGE_CLASS(LatestTextMessagesInRoomResponse)
}
