#pragma once

// Which server-wide setting a stored server property holds.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_SERVER_PROPERTY_TYPE_VALUES(X) \
    X(Undefined, 0)                           \
    X(BasicGlobalPermissions, 1)              \
    X(WebApiAccessTokens, 2)                  \
    X(BasicPublicRoomPermissions, 3)          \
    X(BasicPrivateRoomPermissions, 4)         \
    X(ServerSslOptions, 6)                    \
    X(PushNotificationOptions, 7)             \
    X(DirectoryServerOptions, 8)              \
    X(SmtpServerOptions, 9)                   \
    X(UserSelfRegistrationOptions, 10)        \
    X(SelfSignedSslCertificateOptions, 12)

class ServerPropertyType
{
    KORVEL_ENUMERATION(ServerPropertyType, qint8, KORVEL_SERVER_PROPERTY_TYPE_VALUES)
};

#undef KORVEL_SERVER_PROPERTY_TYPE_VALUES
