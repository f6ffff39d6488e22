#pragma once

// Server to the room's connections: a changed attachment, whole. Null only when the attachment's
// bytes do not read; empty bytes are a null attachment in an event that is not null.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/Attachment.h>

namespace client_server_protocol
{
class AttachmentUpdatedEvent : public NetworkMessage
{
public:
    AttachmentUpdatedEvent();
    explicit AttachmentUpdatedEvent(const Attachment& attachment);

    const Attachment& attachment() const { return m_attachment; }

    static AttachmentUpdatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    Attachment m_attachment;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentUpdatedEvent)
}
