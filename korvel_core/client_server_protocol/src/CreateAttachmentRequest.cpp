/*
 * Converts the announcement of a file between its fields and a positional argument list. toArgs
 * writes request id, room id, text message id, file name and size at indexes 0 to 4, and fromArgs
 * reads the same indexes back, so the two must change together. A list that does not read is
 * logged and becomes a default-constructed request.
 */
#include "CreateAttachmentRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
CreateAttachmentRequest::CreateAttachmentRequest()
    : Request(NetworkMessageType::CreateAttachmentRequest)
{
}

CreateAttachmentRequest::CreateAttachmentRequest(int requestId, qint64 roomId, qint64 textMessageId,
                                                 const QString& fileName, qint64 fileSize)
    : Request(NetworkMessageType::CreateAttachmentRequest, requestId)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
{
}

CreateAttachmentRequest CreateAttachmentRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 textMessageId = 0;
    QString fileName;
    qint64 fileSize = 0;
    // The chain stops at the first element that fails: a list of four elements fails at index 4,
    // and the four values already read are dropped instead of forming a half-filled request.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &textMessageId)
        || !args.read(3, &fileName) || !args.read(4, &fileSize)) {
        logWrongArgs(NetworkMessageType::CreateAttachmentRequest, args);
        return CreateAttachmentRequest();
    }
    return CreateAttachmentRequest(requestId, roomId, textMessageId, fileName, fileSize);
}

ArgList CreateAttachmentRequest::toArgs() const
{
    ArgList args;
    // The order of the appends is the wire order.
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_textMessageId);
    args.append(m_fileName);
    args.append(m_fileSize);
    return args;
}

QString CreateAttachmentRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_roomId", m_roomId);
    builder.add("m_fileName", m_fileName);
    builder.add("m_fileSize", m_fileSize);
    return builder.toString();
}
}
