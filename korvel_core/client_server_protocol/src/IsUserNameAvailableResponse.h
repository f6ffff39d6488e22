#pragma once

// Whether the asked user name is valid and still free; the answer to IsUserNameAvailableRequest.

#include <client_server_protocol/src/SelfRegistrationMessageShapes.h>

namespace client_server_protocol
{
class IsUserNameAvailableResponse
    : public FlagResponse<IsUserNameAvailableResponse, NetworkMessageType::IsUserNameAvailableResponse,
                          "m_isUserNameAvailable">
{
public:
    using FlagResponse::FlagResponse;

    bool isUserNameAvailable() const { return flag(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(IsUserNameAvailableResponse)
}
