#pragma once

// Server to the room's connections: a new attachment, whole. Null only when the attachment's bytes
// do not read; empty bytes are a null attachment in an event that is not null.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/Attachment.h>

namespace client_server_protocol
{
class AttachmentCreatedEvent : public NetworkMessage
{
public:
    AttachmentCreatedEvent();
    explicit AttachmentCreatedEvent(const Attachment& attachment);

    const Attachment& attachment() const { return m_attachment; }

    static AttachmentCreatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    Attachment m_attachment;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentCreatedEvent)
}
