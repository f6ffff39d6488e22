/*
 * Serializes as many messages as the serializer will write, then only the attachments that go with
 * them. The count it reports drives the rest.
 */
#include "BudgetedTextMessageSlice.h"

#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

namespace client_server_protocol
{
BudgetedTextMessageSlice budgetedTextMessageSlice(const TextMessageSet& textMessages, const AttachmentSet& attachments)
{
    BudgetedTextMessageSlice slice;
    int writtenCount = 0;
    slice.textMessageBytes = TextMessageSerializer::toResponseByteArray(textMessages.list(), &writtenCount);
    // The written messages are the first writtenCount of the list: with 3 of 5 written, the ids at
    // indexes 0 to 2 are collected.
    for (qsizetype i = 0; i < writtenCount; ++i)
        slice.writtenTextMessageIds.insert(textMessages.list().at(i).textMessageId());
    // Nothing was left out, so the attachments need no filtering.
    if (writtenCount == textMessages.size()) {
        slice.attachmentBytes = AttachmentSerializer::toByteArray(attachments.list());
        return slice;
    }
    QList<Attachment> kept;
    for (const Attachment& attachment : attachments.list()) {
        if (slice.writtenTextMessageIds.contains(attachment.textMessageId()))
            kept.append(attachment);
    }
    slice.attachmentBytes = AttachmentSerializer::toByteArray(kept);
    return slice;
}
}
