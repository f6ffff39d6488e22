#pragma once

// The answer to a SetUserNameRequest: the request id, the error and the user the request was to
// rename.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetUserNameResponse
    : public ResponseWithValue<SetUserNameResponse, NetworkMessageType::SetUserNameResponse, qint64, "m_userId">
{
public:
    using ResponseWithValue::ResponseWithValue;

    qint64 userId() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(SetUserNameResponse)
}
