/*
 * Carries the acceptance as two positional elements, the room id and then the recipient's user id,
 * with no request id before them. Parsing gives a complete event or, after logging, the null one.
 */
#include "InviteAcceptedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::InviteAcceptedEvent;
}

InviteAcceptedEvent::InviteAcceptedEvent()
    : NetworkMessage(kType, true)
{
}

InviteAcceptedEvent::InviteAcceptedEvent(qint64 roomId, qint64 recipientUserId)
    : NetworkMessage(kType, false)
    , m_roomId(roomId)
    , m_recipientUserId(recipientUserId)
{
}

InviteAcceptedEvent InviteAcceptedEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 recipientUserId = 0;
    // Only readability is tested: an id of 0 is accepted, and elements after the second are not
    // looked at.
    if (!args.read(0, &roomId) || !args.read(1, &recipientUserId)) {
        logWrongArgs(kType, args);
        return InviteAcceptedEvent();
    }
    return InviteAcceptedEvent(roomId, recipientUserId);
}

ArgList InviteAcceptedEvent::toArgs() const
{
    ArgList args;
    // Both elements are qint64, so swapping these two lines would raise no read error; the ids
    // would just change places at the receiver.
    args.append(qint64(m_roomId));
    args.append(qint64(m_recipientUserId));
    return args;
}

QString InviteAcceptedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_recipientUserId", m_recipientUserId);
    return builder.toString();
}
}
