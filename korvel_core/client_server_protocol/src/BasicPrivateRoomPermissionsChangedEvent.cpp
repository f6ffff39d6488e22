/*
 * Carries one permission set as a single byte-array element: toArgs serializes it, and fromArgs
 * reads and parses it back. Both failure paths of fromArgs log the arguments and return the
 * default-constructed event, so a caller recognises failure by the null flag.
 */
#include "BasicPrivateRoomPermissionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// Used by both constructors and by the failure logs, so the built and the logged type cannot
// differ.
constexpr NetworkMessageType::Value kType = NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent;
}

BasicPrivateRoomPermissionsChangedEvent::BasicPrivateRoomPermissionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

BasicPrivateRoomPermissionsChangedEvent::BasicPrivateRoomPermissionsChangedEvent(const RoomPermissions& basicPrivateRoomPermissions)
    : NetworkMessage(kType, false)
    , m_basicPrivateRoomPermissions(basicPrivateRoomPermissions)
{
}

BasicPrivateRoomPermissionsChangedEvent BasicPrivateRoomPermissionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray basicPrivateRoomPermissionsBytes;
    if (!args.read(0, &basicPrivateRoomPermissionsBytes)) {
        logWrongArgs(kType, args);
        return BasicPrivateRoomPermissionsChangedEvent();
    }
    RoomPermissions basicPrivateRoomPermissions;
    // A readable element is not enough: the bytes must also parse as permissions, and only then is
    // the non-null constructor reached.
    if (!RoomPermissions::fromByteArray(basicPrivateRoomPermissionsBytes, &basicPrivateRoomPermissions)) {
        logWrongArgs(kType, args);
        return BasicPrivateRoomPermissionsChangedEvent();
    }
    return BasicPrivateRoomPermissionsChangedEvent(basicPrivateRoomPermissions);
}

ArgList BasicPrivateRoomPermissionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_basicPrivateRoomPermissions.toByteArray());
    return args;
}

QString BasicPrivateRoomPermissionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_basicPrivateRoomPermissions.toString()", m_basicPrivateRoomPermissions.toString());
    return builder.toString();
}
}
