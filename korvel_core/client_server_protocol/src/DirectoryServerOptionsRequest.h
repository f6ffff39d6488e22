#pragma once

// An administrator's client asks for the directory (LDAP) binding of the server; answered by
// DirectoryServerOptionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DirectoryServerOptionsRequest(F)
KORVEL_REQUEST_CLASS(DirectoryServerOptionsRequest)
}
