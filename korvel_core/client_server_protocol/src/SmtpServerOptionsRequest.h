#pragma once

// An administrator's client asks for the outgoing mail server that the server sends verification
// and test mails through; answered by SmtpServerOptionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SmtpServerOptionsRequest
    : public IdOnlyRequest<SmtpServerOptionsRequest,
                           NetworkMessageType::SmtpServerOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(SmtpServerOptionsRequest)
}
