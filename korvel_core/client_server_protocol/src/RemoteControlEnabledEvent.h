#pragma once

// Tells a user who may now control the allower's shared screen in a room (allower -1 when the
// granting session is gone, no ids when the grant was withdrawn). A wrong list logs the reader's own
// error text; the null flag prints as the ordinary entry "isNull()".

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class RemoteControlEnabledEvent : public NetworkMessage
{
public:
    RemoteControlEnabledEvent();
    RemoteControlEnabledEvent(qint64 allowerUserId, qint64 roomId, const FlatSet<qint64>& enabledUserIds);

    qint64 allowerUserId() const { return m_allowerUserId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& enabledUserIds() const { return m_enabledUserIds; }

    static RemoteControlEnabledEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_allowerUserId = -1;
    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

KORVEL_NETWORK_MESSAGE_CLASS(RemoteControlEnabledEvent)
}
