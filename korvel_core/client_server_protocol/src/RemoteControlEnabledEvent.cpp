/*
 * Carries who allows remote control, in which room, and to which users. The three values are read
 * in sequence by one reader, and an event is built only once all have been read without error.
 */
#include "RemoteControlEnabledEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
RemoteControlEnabledEvent::RemoteControlEnabledEvent()
    : NetworkMessage(NetworkMessageType::RemoteControlEnabledEvent, true)
{
}

// Allower and room are both qint64, so swapping them at a call would still compile.
RemoteControlEnabledEvent::RemoteControlEnabledEvent(qint64 allowerUserId, qint64 roomId,
                                                     const FlatSet<qint64>& enabledUserIds)
    : NetworkMessage(NetworkMessageType::RemoteControlEnabledEvent, false)
    , m_allowerUserId(allowerUserId)
    , m_roomId(roomId)
    , m_enabledUserIds(enabledUserIds)
{
}

RemoteControlEnabledEvent RemoteControlEnabledEvent::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint64 allowerUserId = reader.readInt64();
    const qint64 roomId = reader.readInt64();
    // The list is required even when it is empty, unlike the optional one in
    // PresenceStatusesRequest.
    const QList<qint64> enabledUserIds = reader.readInt64List();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return RemoteControlEnabledEvent();
    }
    // For (-1, 12, [8, 5, 8]) the event has allower -1, room 12 and users 5 and 8; the -1 passes
    // as an ordinary value.
    return RemoteControlEnabledEvent(allowerUserId, roomId, FlatSet<qint64>(enabledUserIds));
}

ArgList RemoteControlEnabledEvent::toArgs() const
{
    ArgList args;
    args.append(m_allowerUserId);
    args.append(m_roomId);
    args.append(m_enabledUserIds.values());
    return args;
}

QString RemoteControlEnabledEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("isNull()", isNull());
    builder.add("m_allowerUserId", m_allowerUserId);
    builder.add("m_roomId", m_roomId);
    builder.add("m_enabledUserIds", u'[' + m_enabledUserIds.joinToString(10) + u']');
    return builder.toString();
}
}
