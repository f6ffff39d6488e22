#pragma once

// A client announces a file it is about to attach to a text message; the checksum and the bytes
// follow in the transfer messages. A text message id of -1 names the latest text message the
// requesting user has posted in the room; otherwise the room is not used. No value is checked
// here: request processing judges names, sizes and ids. The HTTP API builds one per uploaded file
// with request id 0. The debug text names the text message before the room.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <QString>

namespace client_server_protocol
{
class CreateAttachmentRequest : public Request
{
public:
    CreateAttachmentRequest();
    CreateAttachmentRequest(int requestId, qint64 roomId, qint64 textMessageId, const QString& fileName,
                            qint64 fileSize);

    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }
    const QString& fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }

    // By index, all five required.
    static CreateAttachmentRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
    QString m_fileName;
    qint64 m_fileSize = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateAttachmentRequest)
}
