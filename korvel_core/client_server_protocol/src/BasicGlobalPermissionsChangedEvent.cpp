/*
 * Carries one set of global permissions as a single byte array at index 0. GlobalPermissions
 * converts itself to and from those bytes, and fromArgs builds a non-null event only when both the
 * element and its contents read; otherwise it logs the list and returns the null event.
 */
#include "BasicGlobalPermissionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::BasicGlobalPermissionsChangedEvent;
}

BasicGlobalPermissionsChangedEvent::BasicGlobalPermissionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

BasicGlobalPermissionsChangedEvent::BasicGlobalPermissionsChangedEvent(const GlobalPermissions& basicGlobalPermissions)
    : NetworkMessage(kType, false)
    , m_basicGlobalPermissions(basicGlobalPermissions)
{
}

BasicGlobalPermissionsChangedEvent BasicGlobalPermissionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray basicGlobalPermissionsBytes;
    if (!args.read(0, &basicGlobalPermissionsBytes)) {
        logWrongArgs(kType, args);
        return BasicGlobalPermissionsChangedEvent();
    }
    GlobalPermissions basicGlobalPermissions;
    // Decoding fills a local, so a failure partway through cannot leave half-read permissions in
    // the returned event.
    if (!GlobalPermissions::fromByteArray(basicGlobalPermissionsBytes, &basicGlobalPermissions)) {
        logWrongArgs(kType, args);
        return BasicGlobalPermissionsChangedEvent();
    }
    return BasicGlobalPermissionsChangedEvent(basicGlobalPermissions);
}

ArgList BasicGlobalPermissionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_basicGlobalPermissions.toByteArray());
    return args;
}

QString BasicGlobalPermissionsChangedEvent::toString() const
{
    // The text has no null entry, unlike that of AudioFrameEvent: a null event prints just its
    // default permissions.
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_basicGlobalPermissions.toString()", m_basicGlobalPermissions.toString());
    return builder.toString();
}
}
