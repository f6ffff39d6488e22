#pragma once

// A client that has not logged in asks whether users may register themselves and whether that
// needs a checked e-mail address; answered by UserSelfRegistrationRequirementsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UserSelfRegistrationRequirementsRequest
    : public IdOnlyRequest<UserSelfRegistrationRequirementsRequest,
                           NetworkMessageType::UserSelfRegistrationRequirementsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationRequirementsRequest)
}
