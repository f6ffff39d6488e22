#pragma once

// Server to the user's connections: a session of the user changed, named by its id hash.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/UserSessionInfo.h>

namespace client_server_protocol
{
class UserSessionInfoUpdatedEvent : public NetworkMessage
{
public:
    UserSessionInfoUpdatedEvent();
    explicit UserSessionInfoUpdatedEvent(const UserSessionInfo& userSessionInfo);

    const UserSessionInfo& userSessionInfo() const { return m_userSessionInfo; }

    static UserSessionInfoUpdatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSessionInfo m_userSessionInfo;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSessionInfoUpdatedEvent)
}
