/*
 * Turns a room id into a one-element argument list and back. The null event, which fromArgs
 * returns after logging an unreadable list, differs from a valid one by the flag given to the base
 * class, not by its room id.
 */
#include "KeyFrameForScreenSharingRequiredEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
KeyFrameForScreenSharingRequiredEvent::KeyFrameForScreenSharingRequiredEvent()
    : NetworkMessage(NetworkMessageType::KeyFrameForScreenSharingRequiredEvent, true)
{
}

KeyFrameForScreenSharingRequiredEvent::KeyFrameForScreenSharingRequiredEvent(qint64 roomId)
    : NetworkMessage(NetworkMessageType::KeyFrameForScreenSharingRequiredEvent, false)
    , m_roomId(roomId)
{
}

KeyFrameForScreenSharingRequiredEvent KeyFrameForScreenSharingRequiredEvent::fromArgs(const ArgList& args)
{
    // This -1 never reaches a caller through a failed read, because that path returns the null
    // event. A list holding -1 itself still gives a valid event.
    qint64 roomId = -1;
    if (!args.read(0, &roomId)) {
        logWrongArgs(NetworkMessageType::KeyFrameForScreenSharingRequiredEvent, args);
        return KeyFrameForScreenSharingRequiredEvent();
    }
    return KeyFrameForScreenSharingRequiredEvent(roomId);
}

ArgList KeyFrameForScreenSharingRequiredEvent::toArgs() const
{
    ArgList args;
    args.append(m_roomId);
    return args;
}

QString KeyFrameForScreenSharingRequiredEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("isNull()", isNull());
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}
}
