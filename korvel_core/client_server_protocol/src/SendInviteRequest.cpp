/*
 * Builds, parses and writes an invitation of one user into one room. The argument list is request
 * id, room id, recipient's user id; fromArgs reads these by index, so a change of order in toArgs
 * must be made there too.
 */
#include "SendInviteRequest.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::SendInviteRequest;
}

SendInviteRequest::SendInviteRequest()
    : Request(kType)
{
}

SendInviteRequest::SendInviteRequest(int requestId, qint64 roomId, qint64 recipientUserId)
    : Request(kType, requestId)
    , m_roomId(roomId)
    , m_recipientUserId(recipientUserId)
{
}

SendInviteRequest SendInviteRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 recipientUserId = 0;
    // The reads stop at the first argument that fails, and a request is built only when all three
    // succeed, so a half-read one never leaves this method.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &recipientUserId)) {
        logWrongArgs(kType, args);
        return SendInviteRequest();
    }
    return SendInviteRequest(requestId, roomId, recipientUserId);
}

ArgList SendInviteRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // The casts fix the integer widths on the wire to those of the variables fromArgs reads into.
    args.append(qint64(m_roomId));
    args.append(qint64(m_recipientUserId));
    return args;
}

QString SendInviteRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_recipientUserId", m_recipientUserId);
    return builder.toString();
}
}
