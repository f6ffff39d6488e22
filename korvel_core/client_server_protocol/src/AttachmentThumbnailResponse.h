#pragma once

// The answer to an AttachmentThumbnailRequest: the thumbnail's bytes as SetAttachmentThumbnailRequest
// gave them, or an error and no bytes. The bytes are shared, never copied; debug texts show only
// their size.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <QByteArray>

namespace client_server_protocol
{
class AttachmentThumbnailResponse : public Response
{
public:
    AttachmentThumbnailResponse();
    AttachmentThumbnailResponse(int requestId, const ResponseError& error, qint64 attachmentId = 0,
                                const QByteArray& thumbnailImageData = QByteArray());

    qint64 attachmentId() const { return m_attachmentId; }
    const QByteArray& thumbnailImageData() const { return m_thumbnailImageData; }

    // Sequential, all four required.
    static AttachmentThumbnailResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    QByteArray m_thumbnailImageData;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentThumbnailResponse)
}
