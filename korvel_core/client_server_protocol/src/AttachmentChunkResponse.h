#pragma once

// The answer to an AttachmentChunkRequest: the bytes read at `offset` of the attachment's stored
// file, fewer at its end; on a read failure an error and no bytes. The bytes are shared, never
// copied; debug texts show only their size.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <QByteArray>

namespace client_server_protocol
{
class AttachmentChunkResponse : public Response
{
public:
    AttachmentChunkResponse();
    AttachmentChunkResponse(int requestId, const ResponseError& error, qint64 attachmentId = 0, qint64 offset = 0,
                            const QByteArray& data = QByteArray());

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 offset() const { return m_offset; }
    const QByteArray& data() const { return m_data; }

    // Sequential, all five required.
    static AttachmentChunkResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    qint64 m_offset = 0;
    QByteArray m_data;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentChunkResponse)
}
