#pragma once

// The callee's client accepts an incoming call. The call id is chosen by the caller, so request
// processing lets only the callee of that call accept it.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class AcceptCallRequest : public Request
{
public:
    AcceptCallRequest();
    AcceptCallRequest(int requestId, const QByteArray& callId);

    const QByteArray& callId() const { return m_callId; }

    static AcceptCallRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
};

class AcceptCallResponse : public ErrorOnlyResponse<AcceptCallResponse, NetworkMessageType::AcceptCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(AcceptCallRequest)
KORVEL_NETWORK_MESSAGE_CLASS(AcceptCallResponse)
}
