/*
 * Tells receivers which attachment is gone. The id is the whole payload and sits at index 0, since
 * the event has no request id. An unreadable list gives the null event, whose id is 0, so isNull()
 * is the test for it.
 */
#include "AttachmentDeletedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::AttachmentDeletedEvent;
}

AttachmentDeletedEvent::AttachmentDeletedEvent()
    : NetworkMessage(kType, true)
{
}

AttachmentDeletedEvent::AttachmentDeletedEvent(qint64 attachmentId)
    : NetworkMessage(kType, false)
    , m_attachmentId(attachmentId)
{
}

AttachmentDeletedEvent AttachmentDeletedEvent::fromArgs(const ArgList& args)
{
    qint64 attachmentId = 0;
    if (!args.read(0, &attachmentId)) {
        logWrongArgs(kType, args);
        return AttachmentDeletedEvent();
    }
    // The id's value is not examined: even 0 gives an event that is not null.
    return AttachmentDeletedEvent(attachmentId);
}

ArgList AttachmentDeletedEvent::toArgs() const
{
    ArgList args;
    args.append(qint64(m_attachmentId));
    return args;
}

QString AttachmentDeletedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachmentId", m_attachmentId);
    return builder.toString();
}
}
