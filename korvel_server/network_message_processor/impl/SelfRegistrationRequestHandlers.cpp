// The session-less questions before a self-registration: is a name free, what does registering
// need, is a verification code right. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/EmailAddressVerification.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/OptionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>

namespace network_message_processor_impl
{

// Whether a name is acceptable and no user has exactly that name. No session.
client_server_protocol::Response* IsUserNameAvailableRequestHandler::handle()
{
    const bool available = UserNameInputValidator().validate(m_request.userName()).isValid()
                           && korvelServer()->engine()->userEngine()->findUserByUserName(m_request.userName()).isNull();
    return new client_server_protocol::IsUserNameAvailableResponse(m_request.requestId(), available);
}

// Whether users may register themselves, and whether they must prove an e-mail address. No session.
client_server_protocol::Response* UserSelfRegistrationRequirementsRequestHandler::handle()
{
    const UserSelfRegistrationOptions options = korvelServer()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    return new client_server_protocol::UserSelfRegistrationRequirementsResponse(
        m_request.requestId(), options.isUserSelfRegistrationEnabled(), options.isEmailVerificationRequired());
}

// Whether a verification code was issued for exactly this name and address; the code stays
// usable. No session.
client_server_protocol::Response* CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    return new client_server_protocol::CheckEmailAddressVerificationCodeResponse(
        m_request.requestId(), isEmailAddressVerified(korvelServer(), m_request.userName(), m_request.emailAddress(),
                                                      m_request.verificationCode()));
}

} // namespace network_message_processor_impl
