/*
 * Carries changed presence statuses as an event, so its list has no request id and the record
 * bytes sit at index 0. The record codec comes from NetworkMessageUtil and the map's text from
 * PresenceStatusesResponse; a change to either shows in both messages.
 */
#include "PresenceStatusChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/PresenceStatusesResponse.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

namespace client_server_protocol
{
using client_server_protocol_impl::NetworkMessageUtil;

PresenceStatusChangedEvent::PresenceStatusChangedEvent()
    : NetworkMessage(NetworkMessageType::PresenceStatusChangedEvent, true)
{
}

PresenceStatusChangedEvent::PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus>& presenceStatuses)
    : NetworkMessage(NetworkMessageType::PresenceStatusChangedEvent, false)
    , m_presenceStatuses(presenceStatuses)
{
}

PresenceStatusChangedEvent PresenceStatusChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray bytes;
    // Only a missing or wrongly typed element gives a null event. Empty bytes give an event that
    // is not null, with an empty map.
    if (!args.read(0, &bytes)) {
        logWrongArgs(NetworkMessageType::PresenceStatusChangedEvent, args);
        return PresenceStatusChangedEvent();
    }
    QMap<qint64, PresenceStatus> statuses;
    NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &statuses);
    return PresenceStatusChangedEvent(statuses);
}

ArgList PresenceStatusChangedEvent::toArgs() const
{
    ArgList args;
    args.append(NetworkMessageUtil::presenceStatusesToByteArray(m_presenceStatuses));
    return args;
}

QString PresenceStatusChangedEvent::toString() const
{
    // The null flag replaces the map in the text, so a null event and an empty one can be told
    // apart.
    const QString body = isNull()
        ? QStringLiteral("Null")
        : "m_presenceStatuses=" + PresenceStatusesResponse::presenceStatusesText(m_presenceStatuses);
    return type().name() + u'[' + body + u']';
}
}
