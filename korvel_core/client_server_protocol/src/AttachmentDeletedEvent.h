#pragma once

// Server to the room's connections: an attachment was deleted.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class AttachmentDeletedEvent : public NetworkMessage
{
public:
    AttachmentDeletedEvent();
    explicit AttachmentDeletedEvent(qint64 attachmentId);

    qint64 attachmentId() const { return m_attachmentId; }

    static AttachmentDeletedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentDeletedEvent)
}
