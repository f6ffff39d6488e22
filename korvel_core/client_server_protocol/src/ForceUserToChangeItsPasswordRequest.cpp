/*
 * Carries the request as a positional list: the 32-bit request id at index 0, the 64-bit user id
 * at index 1. Fields are found by index alone, so toArgs must append in the order and widths that
 * fromArgs reads. An unreadable list is logged and gives the default-constructed request.
 */
#include "ForceUserToChangeItsPasswordRequest.h"

namespace client_server_protocol
{
ForceUserToChangeItsPasswordRequest::ForceUserToChangeItsPasswordRequest()
    : Request(NetworkMessageType::ForceUserToChangeItsPasswordRequest)
{
}

ForceUserToChangeItsPasswordRequest::ForceUserToChangeItsPasswordRequest(int requestId, qint64 userId)
    : Request(NetworkMessageType::ForceUserToChangeItsPasswordRequest, requestId)
    , m_userId(userId)
{
}

ForceUserToChangeItsPasswordRequest ForceUserToChangeItsPasswordRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    if (!args.read(0, &requestId) || !args.read(1, &userId)) {
        logWrongArgs(NetworkMessageType::ForceUserToChangeItsPasswordRequest, args);
        return ForceUserToChangeItsPasswordRequest();
    }
    return ForceUserToChangeItsPasswordRequest(requestId, userId);
}

ArgList ForceUserToChangeItsPasswordRequest::toArgs() const
{
    ArgList args;
    // The cast fixes the element's type as qint32, the type fromArgs reads at index 0.
    args.append(qint32(requestId()));
    args.append(m_userId);
    return args;
}

QString ForceUserToChangeItsPasswordRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    return builder.toString();
}
}
