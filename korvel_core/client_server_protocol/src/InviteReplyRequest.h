#pragma once

// The shape of the two replies to an invitation (accept, decline): the request id, the room and
// the user who sent the invitation. A reply derives from it with itself and its catalogue value.

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/Request.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value Type>
class InviteReplyRequest : public Request
{
public:
    InviteReplyRequest() : Request(Type) {}
    InviteReplyRequest(int requestId, qint64 roomId, qint64 senderUserId)
        : Request(Type, requestId), m_roomId(roomId), m_senderUserId(senderUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint64 roomId = 0;
        qint64 senderUserId = 0;
        if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &senderUserId)) {
            logWrongArgs(Type, args);
            return Derived();
        }
        return Derived(requestId, roomId, senderUserId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(qint64(m_roomId));
        args.append(qint64(m_senderUserId));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        builder.add("m_roomId", m_roomId);
        builder.add("m_senderUserId", m_senderUserId);
        return builder.toString();
    }

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};
}
