#pragma once

// How a login ended: built by the login routines of request processing (local database and
// directory server), read by the client from LoginResponse. One signed byte on the wire; 7 is not
// assigned. UnknownError is the fallback of fromInt ("Unexpected value:") and the status of a
// response built without one. A plain value; see Enumeration.h for the common operations.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_LOGIN_RESPONSE_STATUS_VALUES(X)       \
    X(Success, 0)                                    \
    X(NoSuchUserError, 1)                            \
    X(InvalidPasswordError, 2)                       \
    X(UnknownError, 3)                               \
    X(AccountIsNotActiveError, 4)                    \
    X(DirectoryServerInvalidCredentialsError, 5)     \
    X(DirectoryServerUnavailableError, 6)            \
    X(DirectoryServerMisconfigurationError, 8)       \
    X(DirectoryServerDuplicateUsersError, 9)         \
    X(DirectoryServerUserSearchError, 10)            \
    X(DirectoryServerUnsupportedUserNameError, 11)

class LoginResponseStatus
{
    KORVEL_ENUMERATION(LoginResponseStatus, qint8, KORVEL_LOGIN_RESPONSE_STATUS_VALUES)
};

#undef KORVEL_LOGIN_RESPONSE_STATUS_VALUES
