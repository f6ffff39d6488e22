#pragma once

// A client reads a chunk of a stored attachment's file: at most `dataChunkLength` bytes from
// `dataChunkOffset`. The length is the client's own Int32 and the message keeps it as sent; request
// processing refuses a negative length and reads at most the frame budget (7549747 bytes), so that
// no AttachmentChunkResponse outgrows a DataFrame.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class AttachmentChunkRequest : public Request
{
public:
    // What a list of three elements asks for: 1000 KiB, not 1 MiB.
    static constexpr qint32 kDefaultDataChunkLength = 1000 * 1024;

    AttachmentChunkRequest();
    AttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 dataChunkOffset,
                           qint32 dataChunkLength = kDefaultDataChunkLength);

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 dataChunkOffset() const { return m_dataChunkOffset; }
    qint32 dataChunkLength() const { return m_dataChunkLength; }

    // By index; the length is read only from a list of four or more elements and must be Int32.
    static AttachmentChunkRequest fromArgs(const ArgList& args);
    // Always four elements.
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    qint64 m_dataChunkOffset = 0;
    qint32 m_dataChunkLength = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentChunkRequest)
}
