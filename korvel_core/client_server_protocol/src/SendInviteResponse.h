#pragma once

// Server to client: the answer to a SendInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SendInviteResponse : public ErrorOnlyResponse<SendInviteResponse, NetworkMessageType::SendInviteResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendInviteResponse)
}
