#pragma once

// The server's stored UserSelfRegistrationOptions, the answer to
// UserSelfRegistrationOptionsRequest.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace client_server_protocol
{
class UserSelfRegistrationOptionsResponse
    : public OptionsResponse<UserSelfRegistrationOptionsResponse,
                             NetworkMessageType::UserSelfRegistrationOptionsResponse,
                             UserSelfRegistrationOptions, "m_userSelfRegistrationOptions.toString()">
{
public:
    using OptionsResponse::OptionsResponse;

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return record(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationOptionsResponse)
}
