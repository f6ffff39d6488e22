#pragma once

// The server's stored ServerSslOptions, the answer to ServerSslOptionsRequest.
// The private key and its pass phrase are blanked whenever the response is built or read: they
// never reach a client. The certificate is public and travels whole.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/ServerSslOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerSslOptionsResponse(F)               \
    F(ServerSslOptions, serverSslOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(ServerSslOptionsResponse)
}
