/*
 * Carries the refusal of an invitation in the same two-element form as InviteAcceptedEvent: room
 * id, then recipient's user id. The lists look alike, so only the message type tells the two
 * events apart.
 */
#include "InviteDeclinedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// The sole difference in meaning from the acceptance event rests on this constant, which both
// constructors and the error log use.
constexpr NetworkMessageType::Value kType = NetworkMessageType::InviteDeclinedEvent;
}

InviteDeclinedEvent::InviteDeclinedEvent()
    : NetworkMessage(kType, true)
{
}

InviteDeclinedEvent::InviteDeclinedEvent(qint64 roomId, qint64 recipientUserId)
    : NetworkMessage(kType, false)
    , m_roomId(roomId)
    , m_recipientUserId(recipientUserId)
{
}

InviteDeclinedEvent InviteDeclinedEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 recipientUserId = 0;
    if (!args.read(0, &roomId) || !args.read(1, &recipientUserId)) {
        logWrongArgs(kType, args);
        // The null event marks the failure for the caller; its ids keep their defaults, so isNull
        // must be asked before they are used.
        return InviteDeclinedEvent();
    }
    return InviteDeclinedEvent(roomId, recipientUserId);
}

ArgList InviteDeclinedEvent::toArgs() const
{
    ArgList args;
    args.append(qint64(m_roomId));
    args.append(qint64(m_recipientUserId));
    return args;
}

QString InviteDeclinedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_recipientUserId", m_recipientUserId);
    return builder.toString();
}
}
