#pragma once

// How a request for an e-mail verification code ended, as SendEmailAddressVerificationCodeResponse
// carries it in one signed byte. UnspecifiedError is a value of its own and the fallback of
// fromInt, which logs "Unhandled case:". A plain value; see Enumeration.h for the common operations.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES(X) \
    X(NoError, 0)                                                   \
    X(UserSelfRegistrationDisabled, 1)                              \
    X(EmailAddressVerificationDisabled, 2)                          \
    X(UsernameIsAlreadyInUse, 3)                                    \
    X(EmailAddressIsAlreadyInUse, 4)                                \
    X(InvalidSmtpServerOptions, 5)                                  \
    X(EmailSendingError, 6)                                         \
    X(TimedOut, 7)                                                  \
    X(UnspecifiedError, 8)

namespace client_server_protocol
{
class SendEmailAddressVerificationCodeError
{
    KORVEL_ENUMERATION(SendEmailAddressVerificationCodeError, qint8,
                       KORVEL_SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES)

    constexpr SendEmailAddressVerificationCodeError() : m_value(NoError) {}
};
}

#undef KORVEL_SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES
