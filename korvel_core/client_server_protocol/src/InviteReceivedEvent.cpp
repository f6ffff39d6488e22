/*
 * Carries a room id and the inviting user's id as a two-element argument list, and rebuilds the
 * event from such a list. toArgs and fromArgs have to agree on order and integer width. A list
 * that does not read gives the null event, logged once.
 */
#include "InviteReceivedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::InviteReceivedEvent;
}

InviteReceivedEvent::InviteReceivedEvent()
    : NetworkMessage(kType, true)
{
}

InviteReceivedEvent::InviteReceivedEvent(qint64 roomId, qint64 senderUserId)
    : NetworkMessage(kType, false)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

InviteReceivedEvent InviteReceivedEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 senderUserId = 0;
    // Either failed read drops both values. Nothing checks the count, so a third element is
    // ignored.
    if (!args.read(0, &roomId) || !args.read(1, &senderUserId)) {
        logWrongArgs(kType, args);
        return InviteReceivedEvent();
    }
    return InviteReceivedEvent(roomId, senderUserId);
}

ArgList InviteReceivedEvent::toArgs() const
{
    ArgList args;
    args.append(qint64(m_roomId));
    args.append(qint64(m_senderUserId));
    return args;
}

QString InviteReceivedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_senderUserId", m_senderUserId);
    return builder.toString();
}
}
