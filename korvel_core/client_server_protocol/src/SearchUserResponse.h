#pragma once

// The answer to a SearchUserRequest: the users found, in rank order, in the client-bound user form
// (impl/UserSerializer.h). No error on the wire. Every user's password hash is blanked when the
// message is built or read, so that no handler or copy carries one.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <persistent_data_entities/User.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SearchUserResponse(F) \
    F(QList<User>, foundUsers, {}, BySize<Hashless<Serialized<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(SearchUserResponse)
}
