#pragma once

// The caller starts a call with one callee in a room. The call id is the caller's choice and names
// the call from then on; the debug text shows it in hexadecimal.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class StartCallRequest : public Request
{
public:
    StartCallRequest();
    StartCallRequest(int requestId, const QByteArray& callId, qint64 roomId, qint64 calleeUserId);

    const QByteArray& callId() const { return m_callId; }
    qint64 roomId() const { return m_roomId; }
    qint64 calleeUserId() const { return m_calleeUserId; }

    static StartCallRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
    qint64 m_roomId = 0;
    qint64 m_calleeUserId = 0;
};

class StartCallResponse : public ErrorOnlyResponse<StartCallResponse, NetworkMessageType::StartCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(StartCallRequest)
KORVEL_NETWORK_MESSAGE_CLASS(StartCallResponse)
}
