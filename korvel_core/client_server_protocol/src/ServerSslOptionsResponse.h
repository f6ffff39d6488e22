#pragma once

// The server's stored ServerSslOptions, the answer to ServerSslOptionsRequest.
// The private key and its pass phrase are blanked when the response is built: they never reach a
// client. The certificate is public and travels whole.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/ServerSslOptions.h>

namespace client_server_protocol
{
class ServerSslOptionsResponse
    : public OptionsResponse<ServerSslOptionsResponse, NetworkMessageType::ServerSslOptionsResponse,
                             ServerSslOptions, "m_serverSslOptions.toString()">
{
public:
    using OptionsResponse::OptionsResponse;

    const ServerSslOptions& serverSslOptions() const { return record(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerSslOptionsResponse)
}
