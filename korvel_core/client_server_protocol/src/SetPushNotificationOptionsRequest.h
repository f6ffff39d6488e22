#pragma once

// An administrator's client replaces whether the server sends push notifications; answered by
// SetPushNotificationOptionsResponse, whose error says why the server refused the record.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/PushNotificationOptions.h>

namespace client_server_protocol
{
class SetPushNotificationOptionsRequest
    : public SetOptionsRequest<SetPushNotificationOptionsRequest, NetworkMessageType::SetPushNotificationOptionsRequest,
                               PushNotificationOptions, "m_pushNotificationOptions.toString()">
{
public:
    using SetOptionsRequest::SetOptionsRequest;

    const PushNotificationOptions& pushNotificationOptions() const { return record(); }
};

#define KORVEL_FIELDS_SetPushNotificationOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetPushNotificationOptionsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetPushNotificationOptionsRequest)
}
