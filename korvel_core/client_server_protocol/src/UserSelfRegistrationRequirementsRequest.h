#pragma once

// A client that has not logged in asks whether users may register themselves and whether that
// needs a checked e-mail address; answered by UserSelfRegistrationRequirementsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationRequirementsRequest(F)
KORVEL_REQUEST_CLASS(UserSelfRegistrationRequirementsRequest)
}
