/*
 * Declares a response with a single record field, listed in a field macro named after the class
 * that KORVEL_RESPONSE_CLASS is given.
 */
#pragma once

// The server's stored UserSelfRegistrationOptions, the answer to
// UserSelfRegistrationOptionsRequest.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationOptionsResponse(F)                \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_RESPONSE_CLASS(UserSelfRegistrationOptionsResponse)
}
