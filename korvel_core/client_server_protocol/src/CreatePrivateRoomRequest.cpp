/*
 * Converts the request for a private room with one user to and from a two-element argument list,
 * request id first and user id second. A list that does not read is logged and replaced by a
 * default-constructed request.
 */
#include "CreatePrivateRoomRequest.h"

namespace client_server_protocol
{
CreatePrivateRoomRequest::CreatePrivateRoomRequest()
    : Request(NetworkMessageType::CreatePrivateRoomRequest)
{
}

CreatePrivateRoomRequest::CreatePrivateRoomRequest(int requestId, qint64 userId)
    : Request(NetworkMessageType::CreatePrivateRoomRequest, requestId)
    , m_userId(userId)
{
}

CreatePrivateRoomRequest CreatePrivateRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    // Both elements are required; a list holding only the request id fails at index 1, and that id
    // is lost too.
    if (!args.read(0, &requestId) || !args.read(1, &userId)) {
        logWrongArgs(NetworkMessageType::CreatePrivateRoomRequest, args);
        return CreatePrivateRoomRequest();
    }
    return CreatePrivateRoomRequest(requestId, userId);
}

ArgList CreatePrivateRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    return args;
}

QString CreatePrivateRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    return builder.toString();
}
}
