#include <engine/impl/ServerPropertyEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

#include <storage/ServerPropertyDao.h>
#include <storage/Storage.h>

#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <persistent_data_entities/WebApiAccessTokens.h>

namespace engine_impl
{
ServerPropertyEngineImpl::ServerPropertyEngineImpl(Storage* storage, Engine* engine)
    : ServerPropertyEngine(engine), m_storage(storage), m_engine(engine)
{
}

ServerProperty ServerPropertyEngineImpl::stored(const ServerPropertyType& type)
{
    return m_storage->serverPropertyDao()->findServerPropertyByServerPropertyType(type);
}

void ServerPropertyEngineImpl::setServerProperty(const ServerProperty& serverProperty)
{
    const ServerProperty old = stored(serverProperty.type());
    if (old == serverProperty)
        return;
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(serverProperty);
    emit engineEvent(ServerPropertyChangedEngineEvent(serverProperty, old));
}

// The permissions and tokens readers give their own default for the null property.

GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    return stored(ServerPropertyType::BasicGlobalPermissions).toBasicGlobalPermissions();
}

void ServerPropertyEngineImpl::setBasicGlobalPermissions(const GlobalPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicGlobalPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPublicRoomPermissions()
{
    return stored(ServerPropertyType::BasicPublicRoomPermissions).toBasicPublicRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPublicRoomPermissions(const RoomPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicPublicRoomPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPrivateRoomPermissions()
{
    return stored(ServerPropertyType::BasicPrivateRoomPermissions).toBasicPrivateRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPrivateRoomPermissions(const RoomPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicPrivateRoomPermissions(permissions));
}

WebApiAccessTokens ServerPropertyEngineImpl::webApiAccessTokens()
{
    return stored(ServerPropertyType::WebApiAccessTokens).toWebApiAccessTokens();
}

void ServerPropertyEngineImpl::setWebApiAccessTokens(const WebApiAccessTokens& tokens)
{
    setServerProperty(ServerProperty::fromWebApiAccessTokens(tokens));
}

// The option records: the default while nothing is stored; stored bytes that do not decode give
// what the reader gives for them, not the default.

ServerSslOptions ServerPropertyEngineImpl::serverSslOptions()
{
    const ServerProperty property = stored(ServerPropertyType::ServerSslOptions);
    return property.isNull() ? ServerSslOptions::defaultOptions() : property.toServerSslOptions();
}

void ServerPropertyEngineImpl::setServerSslOptions(const ServerSslOptions& options)
{
    setServerProperty(ServerProperty::fromServerSslOptions(options));
}

PushNotificationOptions ServerPropertyEngineImpl::pushNotificationOptions()
{
    const ServerProperty property = stored(ServerPropertyType::PushNotificationOptions);
    return property.isNull() ? PushNotificationOptions::defaultOptions() : property.toPushNotificationOptions();
}

void ServerPropertyEngineImpl::setPushNotificationOptions(const PushNotificationOptions& options)
{
    setServerProperty(ServerProperty::fromPushNotificationOptions(options));
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    const ServerProperty property = stored(ServerPropertyType::DirectoryServerOptions);
    return property.isNull() ? DirectoryServerOptions::defaultValue() : property.toDirectoryServerOptions();
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions& options)
{
    setServerProperty(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    const ServerProperty property = stored(ServerPropertyType::SmtpServerOptions);
    return property.isNull() ? SmtpServerOptions::defaultOptions() : property.toSmtpServerOptions();
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions& options)
{
    setServerProperty(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    const ServerProperty property = stored(ServerPropertyType::UserSelfRegistrationOptions);
    return property.isNull() ? UserSelfRegistrationOptions::defaultOptions() : property.toUserSelfRegistrationOptions();
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options)
{
    setServerProperty(ServerProperty::fromUserSelfRegistrationOptions(options));
}

SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    // Null while no certificate was generated: the reader's answer for the null property.
    const ServerProperty property = stored(ServerPropertyType::SelfSignedSslCertificateOptions);
    return property.isNull() ? SelfSignedSslCertificateOptions() : property.toSelfSignedSslCertificateOptions();
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options)
{
    setServerProperty(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}
}
