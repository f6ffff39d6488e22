/*
 * Keeps server settings as one stored property per type and offers a typed getter and setter for
 * each. Setters turn the value into a ServerProperty and meet in setServerProperty, which writes
 * and announces real changes only. Getters read the storage on every call, so a new value is seen
 * at once.
 */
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
    // Saving an unchanged value neither writes nor emits, so listeners are not made to react to
    // it.
    if (old == serverProperty)
        return;
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(serverProperty);
    // Carries the new and the old property; the old one is null when the type had no stored value
    // before.
    emit engineEvent(ServerPropertyChangedEngineEvent(serverProperty, old));
}

// Kind must name a ServerPropertyType value and also the matching to##Kind and from##Kind
// functions of ServerProperty. The unset expression is evaluated only when nothing is stored, and
// the getter does not save it.
#define KORVEL_SERVER_PROPERTY_DEFINITIONS(Type, getter, Kind, unset)                             \
    Type ServerPropertyEngineImpl::getter()                                                        \
    {                                                                                              \
        const ServerProperty property = stored(ServerPropertyType::Kind);                         \
        return property.isNull() ? unset : property.to##Kind();                                    \
    }                                                                                              \
                                                                                                   \
    void ServerPropertyEngineImpl::set##Kind(const Type& value) { setServerProperty(ServerProperty::from##Kind(value)); }

// A new entry in this list yields both definitions here, provided those conversions exist for its
// Kind.
KORVEL_SERVER_PROPERTIES(KORVEL_SERVER_PROPERTY_DEFINITIONS)
}

#include "moc_ServerPropertyEngineImpl.cpp"
