#pragma once

// Server to every connection with a session: the server-wide basic permissions of every user,
// whole. Bytes that are no permission map make the event null, which holds all Inherited. The
// debug text has no null entry, so a null event still shows its permissions.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/GlobalPermissions.h>

namespace client_server_protocol
{
class BasicGlobalPermissionsChangedEvent : public NetworkMessage
{
public:
    BasicGlobalPermissionsChangedEvent();
    explicit BasicGlobalPermissionsChangedEvent(const GlobalPermissions& basicGlobalPermissions);

    const GlobalPermissions& basicGlobalPermissions() const { return m_basicGlobalPermissions; }

    static BasicGlobalPermissionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    GlobalPermissions m_basicGlobalPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicGlobalPermissionsChangedEvent)
}
