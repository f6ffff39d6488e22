#pragma once

// The server's stored PushNotificationOptions, the answer to PushNotificationOptionsRequest.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/PushNotificationOptions.h>

namespace client_server_protocol
{
class PushNotificationOptionsResponse
    : public OptionsResponse<PushNotificationOptionsResponse, NetworkMessageType::PushNotificationOptionsResponse,
                             PushNotificationOptions, "m_pushNotificationOptions.toString()">
{
public:
    using OptionsResponse::OptionsResponse;

    const PushNotificationOptions& pushNotificationOptions() const { return record(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(PushNotificationOptionsResponse)
}
