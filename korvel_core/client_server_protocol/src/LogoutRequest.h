#pragma once

// A client ends the user session of its connection; the server answers NoError. Both carry no
// fields of their own.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class LogoutRequest : public IdOnlyRequest<LogoutRequest, NetworkMessageType::LogoutRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

class LogoutResponse : public ErrorOnlyResponse<LogoutResponse, NetworkMessageType::LogoutResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(LogoutRequest)
KORVEL_NETWORK_MESSAGE_CLASS(LogoutResponse)
}
