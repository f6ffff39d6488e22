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

class ServerPropertyEngine : public QObject
{
public:
    explicit ServerPropertyEngine(QObject* parent);

    virtual GlobalPermissions basicGlobalPermissions() = 0;
    virtual void setBasicGlobalPermissions(const GlobalPermissions& permissions) = 0;
    virtual RoomPermissions basicPublicRoomPermissions() = 0;
    virtual void setBasicPublicRoomPermissions(const RoomPermissions& permissions) = 0;
    virtual RoomPermissions basicPrivateRoomPermissions() = 0;
    virtual void setBasicPrivateRoomPermissions(const RoomPermissions& permissions) = 0;
    virtual WebApiAccessTokens webApiAccessTokens() = 0;
    virtual void setWebApiAccessTokens(const WebApiAccessTokens& tokens) = 0;
    virtual ServerSslOptions serverSslOptions() = 0;
    virtual void setServerSslOptions(const ServerSslOptions& options) = 0;
    virtual PushNotificationOptions pushNotificationOptions() = 0;
    virtual void setPushNotificationOptions(const PushNotificationOptions& options) = 0;
    virtual DirectoryServerOptions directoryServerOptions() = 0;
    virtual void setDirectoryServerOptions(const DirectoryServerOptions& options) = 0;
    virtual SmtpServerOptions smtpServerOptions() = 0;
    virtual void setSmtpServerOptions(const SmtpServerOptions& options) = 0;
    virtual UserSelfRegistrationOptions userSelfRegistrationOptions() = 0;
    virtual void setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options) = 0;
    virtual SelfSignedSslCertificateOptions selfSignedSslCertificateOptions() = 0;
    virtual void setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options) = 0;
};
