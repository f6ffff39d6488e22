#pragma once

// An administrator's client replaces whether users may register themselves and whether they need a
// checked e-mail address; answered by SetUserSelfRegistrationOptionsResponse, whose error says why
// the server refused the record.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserSelfRegistrationOptionsRequest(F)              \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetUserSelfRegistrationOptionsRequest)

#define KORVEL_FIELDS_SetUserSelfRegistrationOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserSelfRegistrationOptionsResponse)
}
