#pragma once

// A client registers its device's VoIP push token in its session. The token is a secret: the debug
// text shows its length, and a wrong list is logged by its shape.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SetVoIPDeviceTokenRequest : public Request
{
public:
    SetVoIPDeviceTokenRequest();
    SetVoIPDeviceTokenRequest(int requestId, const QString& voIPDeviceToken);

    const QString& voIPDeviceToken() const { return m_voIPDeviceToken; }

    static SetVoIPDeviceTokenRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_voIPDeviceToken;
};

class SetVoIPDeviceTokenResponse
    : public ErrorOnlyResponse<SetVoIPDeviceTokenResponse, NetworkMessageType::SetVoIPDeviceTokenResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetVoIPDeviceTokenRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetVoIPDeviceTokenResponse)
}
