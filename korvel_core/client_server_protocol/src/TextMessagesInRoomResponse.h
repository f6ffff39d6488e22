#pragma once

// One slice of a room's history that a TextMessagesInRoomRequest asked for, with the attachments of
// its messages and each message's comment count. The messages are written within the response
// budget (BudgetedTextMessageSlice.h): in ascending id order, and those that do not fit stay out,
// with their attachments and counts, after one warning line, so the answer always fits its frame.
// For a "Previous" slice that cut would open a hole next to the boundary, so request processing
// trims such a slice from its far end (the smallest ids) before it builds the answer. No error on
// the wire.
//
// The comment counts travel as an ArgList [Int32 n, (Int64 id, Int32 count) x n]; the empty map is
// [Int32 0], never empty bytes. Empty bytes, a negative n or a missing pair fail the message; of two
// pairs with one id the later wins.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QMap>

namespace client_server_protocol
{
class TextMessagesInRoomResponse : public Response
{
public:
    TextMessagesInRoomResponse();
    TextMessagesInRoomResponse(int requestId, qint64 roomId, qint64 parentMessageId,
                               const TextMessageSet& textMessages, const AttachmentSet& attachments,
                               const QMap<qint64, int>& commentCountByMessageId);
    // For the factories only: the error stays in memory, it is never written.
    TextMessagesInRoomResponse(int requestId, const ResponseError& error);

    qint64 roomId() const { return m_roomId; }
    qint64 parentMessageId() const { return m_parentMessageId; }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    const AttachmentSet& attachments() const { return m_attachments; }
    const QMap<qint64, int>& commentCountByMessageId() const { return m_commentCountByMessageId; }

    static TextMessagesInRoomResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

    static bool commentCountsFromByteArray(const QByteArray& bytes, QMap<qint64, int>* counts);
    static QByteArray commentCountsToByteArray(const QMap<qint64, int>& counts);

private:
    qint64 m_roomId = 0;
    qint64 m_parentMessageId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
    QMap<qint64, int> m_commentCountByMessageId;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagesInRoomResponse)
}
