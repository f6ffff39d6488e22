#pragma once

// The answer to an ImportUsersRequest, sent after the import has run: request id and error only.
// Entries that the import skipped are logged on the server, not reported here.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ImportUsersResponse : public ErrorOnlyResponse<ImportUsersResponse, NetworkMessageType::ImportUsersResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(ImportUsersResponse)
}
