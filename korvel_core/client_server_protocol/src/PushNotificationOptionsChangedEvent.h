#pragma once

// Server to administrators' connections: the push notification options, whole. Bytes that are no
// record give an event that is not null carrying a null record.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/PushNotificationOptions.h>

namespace client_server_protocol
{
class PushNotificationOptionsChangedEvent : public NetworkMessage
{
public:
    PushNotificationOptionsChangedEvent();
    explicit PushNotificationOptionsChangedEvent(const PushNotificationOptions& pushNotificationOptions);

    const PushNotificationOptions& pushNotificationOptions() const { return m_pushNotificationOptions; }

    static PushNotificationOptionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    PushNotificationOptions m_pushNotificationOptions;
};

KORVEL_NETWORK_MESSAGE_CLASS(PushNotificationOptionsChangedEvent)
}
