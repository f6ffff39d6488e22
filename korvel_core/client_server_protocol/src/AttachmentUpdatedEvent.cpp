/*
 * Packs one whole attachment into a single byte array at index 0 and unpacks it again, leaving the
 * format of those bytes to AttachmentSerializer. Parsing has two stages, the list element and then
 * the attachment inside it, and a failure in either is logged and gives the null event.
 */
#include "AttachmentUpdatedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::AttachmentUpdatedEvent;
}

AttachmentUpdatedEvent::AttachmentUpdatedEvent()
    : NetworkMessage(kType, true)
{
}

// The event counts as not null whatever the attachment holds, so a receiver tests the two
// separately.
AttachmentUpdatedEvent::AttachmentUpdatedEvent(const Attachment& attachment)
    : NetworkMessage(kType, false)
    , m_attachment(attachment)
{
}

AttachmentUpdatedEvent AttachmentUpdatedEvent::fromArgs(const ArgList& args)
{
    QByteArray attachmentBytes;
    if (!args.read(0, &attachmentBytes)) {
        logWrongArgs(kType, args);
        return AttachmentUpdatedEvent();
    }
    Attachment attachment;
    // An element of the right type can still hold bytes that are no attachment.
    if (!AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        logWrongArgs(kType, args);
        return AttachmentUpdatedEvent();
    }
    return AttachmentUpdatedEvent(attachment);
}

ArgList AttachmentUpdatedEvent::toArgs() const
{
    ArgList args;
    args.append(AttachmentSerializer::toByteArray(m_attachment));
    return args;
}

QString AttachmentUpdatedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachment.toString()", m_attachment.toString());
    return builder.toString();
}
}
