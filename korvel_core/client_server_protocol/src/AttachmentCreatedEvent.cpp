/*
 * Announces a new attachment by nesting it whole: AttachmentSerializer packs it into one byte
 * array, which is the sole element of the argument list. Reading therefore has two stages, and a
 * failure in either is logged the same way and gives the null event.
 */
#include "AttachmentCreatedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::AttachmentCreatedEvent;
}

AttachmentCreatedEvent::AttachmentCreatedEvent()
    : NetworkMessage(kType, true)
{
}

AttachmentCreatedEvent::AttachmentCreatedEvent(const Attachment& attachment)
    : NetworkMessage(kType, false)
    , m_attachment(attachment)
{
}

AttachmentCreatedEvent AttachmentCreatedEvent::fromArgs(const ArgList& args)
{
    QByteArray attachmentBytes;
    if (!args.read(0, &attachmentBytes)) {
        logWrongArgs(kType, args);
        return AttachmentCreatedEvent();
    }
    Attachment attachment;
    // The list can be well formed while the bytes inside it are not, so this stage needs its own
    // check before the event is built.
    if (!AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        logWrongArgs(kType, args);
        return AttachmentCreatedEvent();
    }
    return AttachmentCreatedEvent(attachment);
}

ArgList AttachmentCreatedEvent::toArgs() const
{
    ArgList args;
    args.append(AttachmentSerializer::toByteArray(m_attachment));
    return args;
}

QString AttachmentCreatedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachment.toString()", m_attachment.toString());
    return builder.toString();
}
}
