/*
 * Converts the refusal of a room invitation to and from request id, room id and sender's user id,
 * in that order. A list that does not read is logged and replaced by a default-constructed
 * request.
 */
#include "DeclineInviteRequest.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// Shared by both constructors and the log call, so the logged type cannot drift from the type of
// the message.
constexpr NetworkMessageType::Value kType = NetworkMessageType::DeclineInviteRequest;
}

DeclineInviteRequest::DeclineInviteRequest()
    : Request(kType)
{
}

DeclineInviteRequest::DeclineInviteRequest(int requestId, qint64 roomId, qint64 senderUserId)
    : Request(kType, requestId)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

DeclineInviteRequest DeclineInviteRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 senderUserId = 0;
    // The two ids have the same type, so swapping their indexes would still read without an error;
    // keep them in step with toArgs.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &senderUserId)) {
        logWrongArgs(kType, args);
        return DeclineInviteRequest();
    }
    return DeclineInviteRequest(requestId, roomId, senderUserId);
}

ArgList DeclineInviteRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(qint64(m_roomId));
    args.append(qint64(m_senderUserId));
    return args;
}

QString DeclineInviteRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_senderUserId", m_senderUserId);
    return builder.toString();
}
}
