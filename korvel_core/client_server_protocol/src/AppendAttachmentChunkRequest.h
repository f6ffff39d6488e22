#pragma once

// A client appends one chunk of an attachment's file during its upload, at `chunkOffset`, which
// must equal the number of bytes the server already holds. The chunk is the parsed list's own
// bytes (shared, never copied), and debug texts show only its size. The parser sets no limit on
// its length: the frame that carried it already did.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <QByteArray>

namespace client_server_protocol
{
class AppendAttachmentChunkRequest : public Request
{
public:
    AppendAttachmentChunkRequest();
    AppendAttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 chunkOffset, const QByteArray& chunkData);

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 chunkOffset() const { return m_chunkOffset; }
    const QByteArray& chunkData() const { return m_chunkData; }

    // By index, all four required.
    static AppendAttachmentChunkRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    qint64 m_chunkOffset = 0;
    QByteArray m_chunkData;
};

KORVEL_NETWORK_MESSAGE_CLASS(AppendAttachmentChunkRequest)
}
