#pragma once

// Attaches the sending connection to an existing user session by the session id that its login
// handed out, so that a client may use several connections, or reconnect, without logging in
// again. The id is a secret of the session: the debug text shows its length only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class InitConnectionRequest : public RequestWithValue<InitConnectionRequest, NetworkMessageType::InitConnectionRequest,
                                                      QByteArray, "m_userSessionId", Shown::Size>
{
public:
    using RequestWithValue::RequestWithValue;

    const QByteArray& userSessionId() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(InitConnectionRequest)
}
