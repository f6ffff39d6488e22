#pragma once

// Server to the connections of the attachment's room: how many bytes of the attachment's file the
// server has processed so far, received during the upload or checksummed while it verifies the file.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class AttachmentUploadProgressEvent : public NetworkMessage
{
public:
    AttachmentUploadProgressEvent();
    AttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfBytesDone);

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 numberOfBytesDone() const { return m_numberOfBytesDone; }

    static AttachmentUploadProgressEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    qint64 m_numberOfBytesDone = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentUploadProgressEvent)
}
