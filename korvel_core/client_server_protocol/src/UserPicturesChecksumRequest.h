#pragma once

// Asks for the checksums over the user pictures.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UserPicturesChecksumRequest
    : public IdOnlyRequest<UserPicturesChecksumRequest, NetworkMessageType::UserPicturesChecksumRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserPicturesChecksumRequest)
}
