#pragma once

// Server to clients: a user's final presence status changed; the map holds that user with the new
// status. Records read as in PresenceStatusesResponse. Its debug text is built by hand:
// "PresenceStatusChangedEvent[m_presenceStatuses={3:Available}]", "PresenceStatusChangedEvent[Null]".

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

#include <persistent_data_entities/PresenceStatus.h>

#include <QMap>

namespace client_server_protocol
{
class PresenceStatusChangedEvent : public NetworkMessage
{
public:
    PresenceStatusChangedEvent();
    explicit PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus>& presenceStatuses);

    const QMap<qint64, PresenceStatus>& presenceStatuses() const { return m_presenceStatuses; }

    static PresenceStatusChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

KORVEL_NETWORK_MESSAGE_CLASS(PresenceStatusChangedEvent)
}
