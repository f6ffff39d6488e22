#pragma once

// Server to client: the answer to a DeclineInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class DeclineInviteResponse : public ErrorOnlyResponse<DeclineInviteResponse, NetworkMessageType::DeclineInviteResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(DeclineInviteResponse)
}
