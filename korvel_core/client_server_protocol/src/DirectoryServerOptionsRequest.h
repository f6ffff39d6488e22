#pragma once

// An administrator's client asks for the directory (LDAP) binding of the server; answered by
// DirectoryServerOptionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class DirectoryServerOptionsRequest
    : public IdOnlyRequest<DirectoryServerOptionsRequest,
                           NetworkMessageType::DirectoryServerOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(DirectoryServerOptionsRequest)
}
