#pragma once

// An administrator's client asks for whether users may register themselves and whether they need a
// checked e-mail address; answered by UserSelfRegistrationOptionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UserSelfRegistrationOptionsRequest
    : public IdOnlyRequest<UserSelfRegistrationOptionsRequest,
                           NetworkMessageType::UserSelfRegistrationOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationOptionsRequest)
}
