/*
 * Hands the name, address and code to isEmailAddressVerified in one call and puts its result into
 * the response. A code that does not match is therefore an ordinary answer, not a ResponseError,
 * and the handler itself changes no state.
 */
#include "CheckEmailAddressVerificationCodeRequestHandler.h"

#include <network_message_processor/impl/EmailAddressVerification.h>
#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/CheckEmailAddressVerificationCodeResponse.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    return new client_server_protocol::CheckEmailAddressVerificationCodeResponse(
        m_request.requestId(), isEmailAddressVerified(korvelServer(), m_request.userName(), m_request.emailAddress(),
                                                      m_request.verificationCode()));
}

KORVEL_REQUEST_HANDLER(CheckEmailAddressVerificationCodeRequest)

} // namespace network_message_processor_impl
