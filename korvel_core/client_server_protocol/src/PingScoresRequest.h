#pragma once

// A client asks for the ping scores of the sessions of the users who share a room with its user;
// answered by PingScoresResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class PingScoresRequest : public IdOnlyRequest<PingScoresRequest, NetworkMessageType::PingScoresRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingScoresRequest)
}
