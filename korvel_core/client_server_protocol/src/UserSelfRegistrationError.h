#pragma once

// How a self-registration ended, as UserSelfRegistrationResponse carries it in one signed byte.
// UnspecifiedError is a value of its own and the fallback of fromInt, which logs "Unhandled case:".
// A plain value; see Enumeration.h for the common operations.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_USER_SELF_REGISTRATION_ERROR_VALUES(X) \
    X(NoError, 0)                                     \
    X(UserSelfRegistrationDisabled, 1)                \
    X(InvalidUserName, 2)                             \
    X(InvalidPassword, 3)                             \
    X(EmailAddressVerificationFailed, 4)              \
    X(CannotCreateUserInDatabase, 5)                  \
    X(UnspecifiedError, 6)

namespace client_server_protocol
{
class UserSelfRegistrationError
{
    KORVEL_ENUMERATION(UserSelfRegistrationError, qint8, KORVEL_USER_SELF_REGISTRATION_ERROR_VALUES)

    constexpr UserSelfRegistrationError() : m_value(NoError) {}
};
}

#undef KORVEL_USER_SELF_REGISTRATION_ERROR_VALUES
