#pragma once

// The answer to a SetUserPasswordRequest: the request id, the error and the user the request was to
// change the password of.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetUserPasswordResponse
    : public ResponseWithValue<SetUserPasswordResponse, NetworkMessageType::SetUserPasswordResponse, qint64, "m_userId">
{
public:
    using ResponseWithValue::ResponseWithValue;

    qint64 userId() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(SetUserPasswordResponse)
}
