#pragma once

// The answer to one transmitted camera frame: the server's clock when it handled it. Its argument
// list carries no error; the error of the error-response constructor stays in memory.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TransmitSvcVideoFrameResponse(F) \
    F(qint64, serverUtcTimestampInMillis, 0, Plain)
KORVEL_RESULT_RESPONSE_CLASS(TransmitSvcVideoFrameResponse)
}
