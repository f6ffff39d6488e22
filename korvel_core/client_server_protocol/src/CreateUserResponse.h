#pragma once

// The answer to a CreateUserRequest: the user the server created (a null user with an error), in
// the client-bound user form (impl/UserSerializer.h), after the request id and the error. The
// user's password hash is blanked when the message is built or read, so that no handler or copy
// carries one.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <persistent_data_entities/User.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreateUserResponse(F) \
    F(User, createdUser, {}, ByText<Hashless<Serialized<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESPONSE_CLASS(CreateUserResponse)
}
