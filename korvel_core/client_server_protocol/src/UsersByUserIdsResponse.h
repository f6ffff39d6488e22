#pragma once

// The answer to a UsersByUserIdsRequest: the users that exist among the ids asked for, ascending by
// id, in the client-bound user form (impl/UserSerializer.h). No error on the wire. Every user's
// password hash is blanked when the message is built or read, so that no handler or copy carries
// one.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <persistent_data_entities/UserSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UsersByUserIdsResponse(F) \
    F(UserSet, users, {}, ByText<Hashless<Listed<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(UsersByUserIdsResponse)
}
