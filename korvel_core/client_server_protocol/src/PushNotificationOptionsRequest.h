#pragma once

// An administrator's client asks for whether the server sends push notifications; answered by
// PushNotificationOptionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class PushNotificationOptionsRequest
    : public IdOnlyRequest<PushNotificationOptionsRequest,
                           NetworkMessageType::PushNotificationOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(PushNotificationOptionsRequest)
}
