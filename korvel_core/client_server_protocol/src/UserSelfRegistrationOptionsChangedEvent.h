#pragma once

// The self-registration options, whole; part of the catalogue, never built by the server. Bytes
// that are no record give an event that is not null carrying a null record.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace client_server_protocol
{
class UserSelfRegistrationOptionsChangedEvent : public NetworkMessage
{
public:
    UserSelfRegistrationOptionsChangedEvent();
    explicit UserSelfRegistrationOptionsChangedEvent(const UserSelfRegistrationOptions& userSelfRegistrationOptions);

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return m_userSelfRegistrationOptions; }

    static UserSelfRegistrationOptionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSelfRegistrationOptions m_userSelfRegistrationOptions;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationOptionsChangedEvent)
}
