#pragma once

// The server-wide settings administrators change at run time, one stored property per setting.
// Getters give the setting's default while nothing is stored; setters write and announce only a
// real change. Records are stored as given. Main thread only; see Engine.h for the rules every
// sub-engine follows.

#include <QObject>

class DirectoryServerOptions;
class GlobalPermissions;
class PushNotificationOptions;
class RoomPermissions;
class SelfSignedSslCertificateOptions;
class ServerSslOptions;
class SmtpServerOptions;
class UserSelfRegistrationOptions;
class WebApiAccessTokens;

// One row per setting: X(type, getter, stored kind, what the getter gives while nothing is stored)
// gives the getter, the setter set<kind> and the ServerPropertyType value <kind>, read and written
// through ServerProperty::to<kind> and from<kind>. The permissions and tokens readers give their own
// default for the null property; the option records give theirs, and stored bytes that do not
// decode give what the reader gives for them, not the default. The self-signed certificate's
// options are null while no certificate was generated.
#define KORVEL_SERVER_PROPERTIES(X)                                                                \
    X(GlobalPermissions, basicGlobalPermissions, BasicGlobalPermissions,                           \
      property.toBasicGlobalPermissions())                                                         \
    X(RoomPermissions, basicPublicRoomPermissions, BasicPublicRoomPermissions,                     \
      property.toBasicPublicRoomPermissions())                                                     \
    X(RoomPermissions, basicPrivateRoomPermissions, BasicPrivateRoomPermissions,                   \
      property.toBasicPrivateRoomPermissions())                                                    \
    X(WebApiAccessTokens, webApiAccessTokens, WebApiAccessTokens, property.toWebApiAccessTokens()) \
    X(ServerSslOptions, serverSslOptions, ServerSslOptions, ServerSslOptions::defaultOptions())    \
    X(PushNotificationOptions, pushNotificationOptions, PushNotificationOptions,                   \
      PushNotificationOptions::defaultOptions())                                                   \
    X(DirectoryServerOptions, directoryServerOptions, DirectoryServerOptions,                      \
      DirectoryServerOptions::defaultValue())                                                      \
    X(SmtpServerOptions, smtpServerOptions, SmtpServerOptions, SmtpServerOptions::defaultOptions()) \
    X(UserSelfRegistrationOptions, userSelfRegistrationOptions, UserSelfRegistrationOptions,       \
      UserSelfRegistrationOptions::defaultOptions())                                               \
    X(SelfSignedSslCertificateOptions, selfSignedSslCertificateOptions, SelfSignedSslCertificateOptions, \
      SelfSignedSslCertificateOptions())

#define KORVEL_SERVER_PROPERTY_ACCESSORS(Type, getter, Kind, unset, ...)                           \
    virtual Type getter() __VA_ARGS__;                                                             \
    virtual void set##Kind(const Type& value) __VA_ARGS__;
#define KORVEL_SERVER_PROPERTY_PURE(Type, getter, Kind, unset) \
    KORVEL_SERVER_PROPERTY_ACCESSORS(Type, getter, Kind, unset, = 0)

class ServerPropertyEngine : public QObject
{
public:
    explicit ServerPropertyEngine(QObject* parent);

    KORVEL_SERVER_PROPERTIES(KORVEL_SERVER_PROPERTY_PURE)
};
