#pragma once

// The answer to a CreateUserRequest: the user the server created (a null user with an error), in
// the client-bound user form (impl/UserSerializer.h), after the request id and the error.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/User.h>

namespace client_server_protocol
{
class CreateUserResponse : public Response
{
public:
    CreateUserResponse();
    // The user's password hash is blanked here, so that no handler or copy carries one.
    CreateUserResponse(int requestId, const ResponseError& error, const User& createdUser = User());

    const User& createdUser() const { return m_createdUser; }

    static CreateUserResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    User m_createdUser;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateUserResponse)
}
