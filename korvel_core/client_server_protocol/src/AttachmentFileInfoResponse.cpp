/*
 * Carries the answer about an attachment's stored file between typed values and the argument list
 * [Int32 request id, Int64 attachment id, bool, Int64 size]. toArgs appends the four values in the
 * order in which fromArgs reads them by index, so the two change together. A list that does not
 * read in full is logged and gives the default-constructed response.
 */
#include "AttachmentFileInfoResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
AttachmentFileInfoResponse::AttachmentFileInfoResponse()
    : Response(NetworkMessageType::AttachmentFileInfoResponse)
{
}

AttachmentFileInfoResponse::AttachmentFileInfoResponse(int requestId, qint64 attachmentId, bool isFileExistOnServer,
                                                       qint64 uploadedPartSize)
    : Response(NetworkMessageType::AttachmentFileInfoResponse, requestId, ResponseError())
    , m_attachmentId(attachmentId)
    , m_isFileExistOnServer(isFileExistOnServer)
    , m_uploadedPartSize(uploadedPartSize)
{
}

// The error stays in this object: toArgs writes no error, so what goes out is the request id and
// the three fields as they were initialised.
AttachmentFileInfoResponse::AttachmentFileInfoResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::AttachmentFileInfoResponse, requestId, error)
{
}

AttachmentFileInfoResponse AttachmentFileInfoResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 attachmentId = 0;
    bool isFileExistOnServer = false;
    qint64 uploadedPartSize = 0;
    // The chain stops at the first read that fails, and values already read are dropped: if index
    // 3 fails, the request id is lost too.
    if (!args.read(0, &requestId) || !args.read(1, &attachmentId) || !args.read(2, &isFileExistOnServer)
        || !args.read(3, &uploadedPartSize)) {
        logWrongArgs(NetworkMessageType::AttachmentFileInfoResponse, args);
        return AttachmentFileInfoResponse();
    }
    return AttachmentFileInfoResponse(requestId, attachmentId, isFileExistOnServer, uploadedPartSize);
}

ArgList AttachmentFileInfoResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    args.append(m_isFileExistOnServer);
    args.append(m_uploadedPartSize);
    return args;
}

QString AttachmentFileInfoResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_isFileExistOnServer", m_isFileExistOnServer);
    builder.add("m_uploadedPartSize", m_uploadedPartSize);
    return builder.toString();
}
}
