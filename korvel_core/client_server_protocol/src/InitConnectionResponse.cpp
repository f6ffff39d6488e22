/*
 * Carries the outcome of attaching a connection as two elements: the request id and one status
 * byte. The status alone tells the receiver the result, as the error held by the base class is not
 * written to the list.
 */
#include "InitConnectionResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(InitConnectionResponse::Status, "Unexpected statusValue:",
                               InitConnectionResponse::Status::StatusUnknownError)

InitConnectionResponse::InitConnectionResponse()
    : Response(NetworkMessageType::InitConnectionResponse)
{
}

InitConnectionResponse::InitConnectionResponse(int requestId, Status status)
    : Response(NetworkMessageType::InitConnectionResponse, requestId, ResponseError())
    , m_status(status)
{
}

// Leaves the status at its member default, StatusUnknownError, so toArgs sends such a response as
// the request id and 3, and the error itself stays on this side.
InitConnectionResponse::InitConnectionResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::InitConnectionResponse, requestId, error)
{
}

InitConnectionResponse InitConnectionResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint8 statusValue = 0;
    if (!args.read(0, &requestId) || !args.read(1, &statusValue)) {
        logWrongArgs(NetworkMessageType::InitConnectionResponse, args);
        return InitConnectionResponse();
    }
    // An unassigned number does not make the response null: a byte of 2 is logged and becomes
    // StatusUnknownError, while the request id is kept.
    return InitConnectionResponse(requestId, castToStatus(statusValue));
}

ArgList InitConnectionResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_status.intValue());
    return args;
}

QString InitConnectionResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_status", m_status.intValue());
    return builder.toString();
}
}
