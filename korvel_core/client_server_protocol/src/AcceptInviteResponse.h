#pragma once

// Server to client: the answer to a AcceptInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AcceptInviteResponse(F)
KORVEL_RESPONSE_CLASS(AcceptInviteResponse)
}
