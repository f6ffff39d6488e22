#pragma once

// The newest messages of a room that a LatestTextMessagesInRoomRequest asked for, with their
// attachments. The messages are written within the response budget
// (TextMessageSerializer::toResponseByteArray): in ascending id order, and those that do not fit
// stay out with their attachments after one warning line, so the answer always fits its frame. No
// error on the wire; index 3 is an empty ByteArray that is never read, though a list must still
// hold it.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

namespace client_server_protocol
{
// Written by its own toArgs, which cuts the messages at the budget.
#define KORVEL_FIELDS_LatestTextMessagesInRoomResponse(F)                      \
    F(qint64, roomId, 0, Plain)                                                \
    F(TextMessageSet, textMessages, {}, BySize<Listed<TextMessageSerializer>>) \
    F(AttachmentSet, attachments, {}, BySize<AfterAnyElement<Listed<AttachmentSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(LatestTextMessagesInRoomResponse)
}
