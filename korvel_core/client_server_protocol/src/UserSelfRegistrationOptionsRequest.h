#pragma once

// An administrator's client asks for whether users may register themselves and whether they need a
// checked e-mail address; answered by UserSelfRegistrationOptionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationOptionsRequest(F)
KORVEL_REQUEST_CLASS(UserSelfRegistrationOptionsRequest)
}
