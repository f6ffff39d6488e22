#pragma once

// An administrator's client replaces whether users may register themselves and whether they need a
// checked e-mail address; answered by SetUserSelfRegistrationOptionsResponse, whose error says why
// the server refused the record.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace client_server_protocol
{
class SetUserSelfRegistrationOptionsRequest
    : public SetOptionsRequest<SetUserSelfRegistrationOptionsRequest,
                               NetworkMessageType::SetUserSelfRegistrationOptionsRequest,
                               UserSelfRegistrationOptions, "m_userSelfRegistrationOptions.toString()">
{
public:
    using SetOptionsRequest::SetOptionsRequest;

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return record(); }
};

#define KORVEL_FIELDS_SetUserSelfRegistrationOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserSelfRegistrationOptionsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserSelfRegistrationOptionsRequest)
}
