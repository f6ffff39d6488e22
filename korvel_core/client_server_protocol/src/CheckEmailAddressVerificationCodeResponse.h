#pragma once

// Whether the code matches the server's pending verification for that user name and address; the
// answer to CheckEmailAddressVerificationCodeRequest.

#include <client_server_protocol/src/SelfRegistrationMessageShapes.h>

namespace client_server_protocol
{
class CheckEmailAddressVerificationCodeResponse
    : public FlagResponse<CheckEmailAddressVerificationCodeResponse,
                          NetworkMessageType::CheckEmailAddressVerificationCodeResponse, "m_isVerificationCodeValid">
{
public:
    using FlagResponse::FlagResponse;

    bool isVerificationCodeValid() const { return flag(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(CheckEmailAddressVerificationCodeResponse)
}
