#pragma once

// The server's stored DirectoryServerOptions, the answer to DirectoryServerOptionsRequest.
// The administrator password is blanked when the response is built: it never reaches a client.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/DirectoryServerOptions.h>

namespace client_server_protocol
{
class DirectoryServerOptionsResponse
    : public OptionsResponse<DirectoryServerOptionsResponse, NetworkMessageType::DirectoryServerOptionsResponse,
                             DirectoryServerOptions, "m_directoryServerOptions.toString()">
{
public:
    using OptionsResponse::OptionsResponse;

    const DirectoryServerOptions& directoryServerOptions() const { return record(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(DirectoryServerOptionsResponse)
}
