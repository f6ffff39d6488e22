#pragma once

// A client that has not logged in asks whether a user name can still be taken; answered by
// IsUserNameAvailableResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// Indexed.
// The user name alone: unlike its neighbours, no request id.
#define KORVEL_FIELDS_IsUserNameAvailableRequest(F) \
    F(QString, userName, {}, Plain)
KORVEL_REQUEST_CLASS(IsUserNameAvailableRequest)
}
