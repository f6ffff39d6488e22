/*
 * Tells that one user's screen sharing in a room has ended, as the list [room id, publisher user
 * id]. The event answers no request, so it has no request id and derives from NetworkMessage
 * directly; index 0 is the room id, where requests and responses have their request id.
 */
#include "ScreenSharingFinishedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
ScreenSharingFinishedEvent::ScreenSharingFinishedEvent()
    : NetworkMessage(NetworkMessageType::ScreenSharingFinishedEvent, true)
{
}

// The false marks the event as non-null whatever the ids are; an id of 0 is not rejected.
ScreenSharingFinishedEvent::ScreenSharingFinishedEvent(qint64 roomId, qint64 screenPublisherUserId)
    : NetworkMessage(NetworkMessageType::ScreenSharingFinishedEvent, false)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
{
}

ScreenSharingFinishedEvent ScreenSharingFinishedEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 screenPublisherUserId = 0;
    // Both ids are qint64, so the types cannot catch a swapped pair; the order has to follow
    // toArgs.
    if (!args.read(0, &roomId) || !args.read(1, &screenPublisherUserId)) {
        logWrongArgs(NetworkMessageType::ScreenSharingFinishedEvent, args);
        return ScreenSharingFinishedEvent();
    }
    return ScreenSharingFinishedEvent(roomId, screenPublisherUserId);
}

ArgList ScreenSharingFinishedEvent::toArgs() const
{
    ArgList args;
    args.append(m_roomId);
    args.append(m_screenPublisherUserId);
    return args;
}

QString ScreenSharingFinishedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_screenPublisherUserId", m_screenPublisherUserId);
    return builder.toString();
}
}
