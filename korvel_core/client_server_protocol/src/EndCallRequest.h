#pragma once

// A client ends a call; it carries no reason. The call id is chosen by the caller, so request
// processing lets only a participant of that call end it.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class EndCallRequest : public Request
{
public:
    EndCallRequest();
    EndCallRequest(int requestId, const QByteArray& callId);

    const QByteArray& callId() const { return m_callId; }

    static EndCallRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
};

class EndCallResponse : public ErrorOnlyResponse<EndCallResponse, NetworkMessageType::EndCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(EndCallRequest)
KORVEL_NETWORK_MESSAGE_CLASS(EndCallResponse)
}
