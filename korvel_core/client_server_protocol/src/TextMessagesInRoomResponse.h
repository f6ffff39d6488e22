#pragma once

// One slice of a room's history that a TextMessagesInRoomRequest asked for, with the attachments of
// its messages and each message's comment count. The messages are written within the response
// budget (TextMessageSerializer::toResponseByteArray): in ascending id order, and those that do not
// fit stay out, with their attachments and counts, after one warning line, so the answer always
// fits its frame. For a "Previous" slice that cut would open a hole next to the boundary, so
// request processing trims such a slice from its far end (the smallest ids) before it builds the
// answer. No error on the wire.
//
// The comment counts travel as an ArgList [Int32 n, (Int64 id, Int32 count) x n]; the empty map is
// [Int32 0], never empty bytes. Empty bytes, a negative n or a missing pair fail the message; of two
// pairs with one id the later wins.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QMap>

namespace client_server_protocol
{
using CommentCounts = QMap<qint64, int>;

namespace message_fields
{
// Shown by its number of entries.
struct CommentCountList : BySize<Record>
{
    static bool decode(const ArgList& args, qint64 index, CommentCounts* counts);
    static void write(ArgList& args, const CommentCounts& counts);
};
}

// Written by its own toArgs, which cuts the messages at the budget.
#define KORVEL_FIELDS_TextMessagesInRoomResponse(F)                            \
    F(qint64, roomId, 0, Plain)                                                \
    F(qint64, parentMessageId, 0, Plain)                                       \
    F(TextMessageSet, textMessages, {}, BySize<Listed<TextMessageSerializer>>) \
    F(AttachmentSet, attachments, {}, BySize<Listed<AttachmentSerializer>>)    \
    F(CommentCounts, commentCountByMessageId, {}, CommentCountList)
KORVEL_RESULT_RESPONSE_CLASS(TextMessagesInRoomResponse)
}
