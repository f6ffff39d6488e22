#pragma once

// A client looks for users by name; answered by SearchUserResponse with at most five users whose
// names match the phrase.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SearchUserRequest(F) \
    F(QString, searchPhrase, {}, Plain)
KORVEL_REQUEST_CLASS(SearchUserRequest)
}
