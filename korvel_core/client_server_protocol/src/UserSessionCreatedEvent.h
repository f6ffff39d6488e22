#pragma once

// Server to the user's connections: a new session of the user, named by its id hash.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/UserSessionInfo.h>

namespace client_server_protocol
{
class UserSessionCreatedEvent : public NetworkMessage
{
public:
    UserSessionCreatedEvent();
    explicit UserSessionCreatedEvent(const UserSessionInfo& userSessionInfo);

    const UserSessionInfo& userSessionInfo() const { return m_userSessionInfo; }

    static UserSessionCreatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSessionInfo m_userSessionInfo;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSessionCreatedEvent)
}
