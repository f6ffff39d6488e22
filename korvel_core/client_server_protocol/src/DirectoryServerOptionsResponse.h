#pragma once

// The server's stored DirectoryServerOptions, the answer to DirectoryServerOptionsRequest.
// The administrator password is blanked whenever the response is built or read: it never reaches
// a client. Record bytes that form none give the null record in a valid response.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/DirectoryServerOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DirectoryServerOptionsResponse(F)                     \
    F(DirectoryServerOptions, directoryServerOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(DirectoryServerOptionsResponse)
}
