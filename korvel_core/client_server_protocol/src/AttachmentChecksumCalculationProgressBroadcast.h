#pragma once

// Client to server, relayed to the room's connections: how many bytes of the attachment's file the
// sending client has checksummed so far.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class AttachmentChecksumCalculationProgressBroadcast : public NetworkMessage
{
public:
    AttachmentChecksumCalculationProgressBroadcast();
    AttachmentChecksumCalculationProgressBroadcast(qint64 attachmentId, qint64 numberOfBytesDone);

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 numberOfBytesDone() const { return m_numberOfBytesDone; }

    static AttachmentChecksumCalculationProgressBroadcast fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    qint64 m_numberOfBytesDone = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentChecksumCalculationProgressBroadcast)
}
