#pragma once

// The code of a push-token service error report. The server attaches no meaning to the values.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_PUSH_TOKEN_SERVER_ERROR_CODE_VALUES(X) \
    X(NoError, 0)                                     \
    X(Error1, 1)                                      \
    X(Error2, 2)                                      \
    X(Error3, 3)                                      \
    X(Error4, 4)                                      \
    X(Error5, 5)                                      \
    X(UnknownError, 100)

namespace push_notification_sender_impl
{
class PushTokenServerErrorCode
{
    KORVEL_ENUMERATION(PushTokenServerErrorCode, quint8, KORVEL_PUSH_TOKEN_SERVER_ERROR_CODE_VALUES)
};
}

#undef KORVEL_PUSH_TOKEN_SERVER_ERROR_CODE_VALUES
