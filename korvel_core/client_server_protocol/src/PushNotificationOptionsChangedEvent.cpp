/*
 * Carries one options record as an event. The record serializes itself, and the result travels as
 * a single byte array at index 0, so its inner layout can change without touching this code.
 */
#include "PushNotificationOptionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// Shared by both constructors and the log call, so they cannot name different types.
constexpr NetworkMessageType::Value kType = NetworkMessageType::PushNotificationOptionsChangedEvent;
}

PushNotificationOptionsChangedEvent::PushNotificationOptionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

PushNotificationOptionsChangedEvent::PushNotificationOptionsChangedEvent(const PushNotificationOptions& pushNotificationOptions)
    : NetworkMessage(kType, false)
    , m_pushNotificationOptions(pushNotificationOptions)
{
}

PushNotificationOptionsChangedEvent PushNotificationOptionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray pushNotificationOptionsBytes;
    // This catches a missing or wrongly typed element only. The event's null flag says nothing
    // about the record inside, so a handler has to look at the record's own state as well.
    if (!args.read(0, &pushNotificationOptionsBytes)) {
        logWrongArgs(kType, args);
        return PushNotificationOptionsChangedEvent();
    }
    const PushNotificationOptions pushNotificationOptions = PushNotificationOptions::fromByteArray(pushNotificationOptionsBytes);
    return PushNotificationOptionsChangedEvent(pushNotificationOptions);
}

ArgList PushNotificationOptionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_pushNotificationOptions.toByteArray());
    return args;
}

QString PushNotificationOptionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_pushNotificationOptions", m_pushNotificationOptions.toString());
    return builder.toString();
}
}
