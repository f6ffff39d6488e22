#pragma once

// An administrator creates a local user account; answered by CreateUserResponse. The password
// travels in clear and shows only by its length. The profile is optional and read without a check: a
// missing or mistyped one is the profile of an empty map.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/UserProperties.h>

namespace client_server_protocol
{
class CreateUserRequest : public Request
{
public:
    CreateUserRequest();
    CreateUserRequest(int requestId, const QString& userName, const QString& password, const UserProperties& userProperties);

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const UserProperties& userProperties() const { return m_userProperties; }

    static CreateUserRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_password;
    UserProperties m_userProperties;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateUserRequest)
}
