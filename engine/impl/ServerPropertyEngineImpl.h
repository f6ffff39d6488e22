#pragma once

// The server property engine over the storage; see ServerPropertyEngine.h. No state of its own:
// every getter reads the storage anew.

#include <engine/EngineEvent.h>
#include <engine/ServerPropertyEngine.h>

class Engine;
class ServerProperty;
class ServerPropertyType;
class Storage;

namespace engine_impl
{
class ServerPropertyEngineImpl : public ServerPropertyEngine
{
    Q_OBJECT

public:
    ServerPropertyEngineImpl(Storage* storage, Engine* engine);

    GlobalPermissions basicGlobalPermissions() override;
    void setBasicGlobalPermissions(const GlobalPermissions& permissions) override;
    RoomPermissions basicPublicRoomPermissions() override;
    void setBasicPublicRoomPermissions(const RoomPermissions& permissions) override;
    RoomPermissions basicPrivateRoomPermissions() override;
    void setBasicPrivateRoomPermissions(const RoomPermissions& permissions) override;
    WebApiAccessTokens webApiAccessTokens() override;
    void setWebApiAccessTokens(const WebApiAccessTokens& tokens) override;
    ServerSslOptions serverSslOptions() override;
    void setServerSslOptions(const ServerSslOptions& options) override;
    PushNotificationOptions pushNotificationOptions() override;
    void setPushNotificationOptions(const PushNotificationOptions& options) override;
    DirectoryServerOptions directoryServerOptions() override;
    void setDirectoryServerOptions(const DirectoryServerOptions& options) override;
    SmtpServerOptions smtpServerOptions() override;
    void setSmtpServerOptions(const SmtpServerOptions& options) override;
    UserSelfRegistrationOptions userSelfRegistrationOptions() override;
    void setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options) override;
    SelfSignedSslCertificateOptions selfSignedSslCertificateOptions() override;
    void setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    ServerProperty stored(const ServerPropertyType& type);
    // Writes and announces the property unless the stored one is equal.
    void setServerProperty(const ServerProperty& serverProperty);

    Storage* m_storage;
    Engine* m_engine;
};
}
