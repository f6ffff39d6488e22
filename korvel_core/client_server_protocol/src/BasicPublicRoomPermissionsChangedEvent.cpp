/*
 * Wraps the permission set in a one-element argument list and unwraps it again. Unwrapping has two
 * stages, reading the byte array and parsing it, and the event is built with a value only after
 * both succeed.
 */
#include "BasicPublicRoomPermissionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::BasicPublicRoomPermissionsChangedEvent;
}

// The true flag makes the event null; fromArgs returns this form for input it cannot use.
BasicPublicRoomPermissionsChangedEvent::BasicPublicRoomPermissionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

BasicPublicRoomPermissionsChangedEvent::BasicPublicRoomPermissionsChangedEvent(const RoomPermissions& basicPublicRoomPermissions)
    : NetworkMessage(kType, false)
    , m_basicPublicRoomPermissions(basicPublicRoomPermissions)
{
}

BasicPublicRoomPermissionsChangedEvent BasicPublicRoomPermissionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray basicPublicRoomPermissionsBytes;
    // Returns before the parsing stage, so fromByteArray is not called on bytes that were never
    // read.
    if (!args.read(0, &basicPublicRoomPermissionsBytes)) {
        logWrongArgs(kType, args);
        return BasicPublicRoomPermissionsChangedEvent();
    }
    RoomPermissions basicPublicRoomPermissions;
    if (!RoomPermissions::fromByteArray(basicPublicRoomPermissionsBytes, &basicPublicRoomPermissions)) {
        logWrongArgs(kType, args);
        return BasicPublicRoomPermissionsChangedEvent();
    }
    return BasicPublicRoomPermissionsChangedEvent(basicPublicRoomPermissions);
}

ArgList BasicPublicRoomPermissionsChangedEvent::toArgs() const
{
    ArgList args;
    // Only the set is written; the null flag is not an element of the list.
    args.append(m_basicPublicRoomPermissions.toByteArray());
    return args;
}

QString BasicPublicRoomPermissionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_basicPublicRoomPermissions.toString()", m_basicPublicRoomPermissions.toString());
    return builder.toString();
}
}
