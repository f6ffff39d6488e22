#pragma once

// The code of a response's error; travels as one signed byte inside ResponseError's bytes.
// CommonError is what a refused request is answered with, and the fallback of fromInt.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_RESPONSE_ERROR_CODE_VALUES(X) \
    X(NoError, 0)                            \
    X(CommonError, 1)                        \
    X(ClientError, 2)                        \
    X(ServerError, 3)

namespace client_server_protocol
{
class ResponseErrorCode
{
    KORVEL_ENUMERATION(ResponseErrorCode, qint8, KORVEL_RESPONSE_ERROR_CODE_VALUES)
};
}

#undef KORVEL_RESPONSE_ERROR_CODE_VALUES
