#pragma once

// Client to server: the recipient declines the sender's invitation into the room. The server has no
// handler for it and refuses it with a DeclineInviteResponse.

#include <client_server_protocol/src/InviteReplyRequest.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class DeclineInviteRequest : public InviteReplyRequest<DeclineInviteRequest, NetworkMessageType::DeclineInviteRequest>
{
public:
    using InviteReplyRequest::InviteReplyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(DeclineInviteRequest)
}
