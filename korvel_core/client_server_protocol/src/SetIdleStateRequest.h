#pragma once

// Whether the user of the requesting session is idle at the client; the session keeps the flag.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SetIdleStateRequest : public Request
{
public:
    SetIdleStateRequest();
    SetIdleStateRequest(int requestId, bool isIdleState);

    bool isIdleState() const { return m_isIdleState; }

    static SetIdleStateRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    bool m_isIdleState = false;
};

class SetIdleStateResponse : public ErrorOnlyResponse<SetIdleStateResponse, NetworkMessageType::SetIdleStateResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetIdleStateRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetIdleStateResponse)
}
