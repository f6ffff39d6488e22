#pragma once

// An administrator creates a local user account; answered by CreateUserResponse. The password
// travels in clear and shows only by its length. The profile is optional and read without a check: a
// missing or mistyped one is the profile of an empty map.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/UserProperties.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreateUserRequest(F) \
    F(QString, userName, {}, Plain)        \
    F(QString, password, {}, Length)       \
    F(UserProperties, userProperties, {}, ByText<UncheckedRecord>)
KORVEL_REQUEST_CLASS(CreateUserRequest)
}
