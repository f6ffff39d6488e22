#pragma once

// Client to server: the recipient accepts the sender's invitation into the room. The server has no
// handler for it and refuses it with an AcceptInviteResponse.

#include <client_server_protocol/src/InviteReplyRequest.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class AcceptInviteRequest : public InviteReplyRequest<AcceptInviteRequest, NetworkMessageType::AcceptInviteRequest>
{
public:
    using InviteReplyRequest::InviteReplyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(AcceptInviteRequest)
}
