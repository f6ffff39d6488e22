#pragma once

// The message part of the answers that carry a slice of a room's history with the attachments of
// its messages (LatestTextMessagesInRoomResponse, TextMessagesInRoomResponse): the messages go
// through TextMessageSerializer::toResponseByteArray, so the answer fits its frame whatever limit
// the client asked for, and the attachments of the messages left out stay out with them. Stateless.

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QByteArray>

namespace client_server_protocol
{
struct BudgetedTextMessageSlice
{
    QByteArray textMessageBytes;
    // Ids of the messages written, ascending.
    FlatSet<qint64> writtenTextMessageIds;
    QByteArray attachmentBytes;
};

BudgetedTextMessageSlice budgetedTextMessageSlice(const TextMessageSet& textMessages, const AttachmentSet& attachments);
}
