#pragma once

// The server property engine over the storage; see ServerPropertyEngine.h. No state of its own:
// every getter reads the storage anew.

#include <engine/EngineEvent.h>
#include <engine/ServerPropertyEngine.h>

class Engine;
class ServerProperty;
class ServerPropertyType;
class Storage;

#define KORVEL_SERVER_PROPERTY_OVERRIDE(Type, getter, Kind, unset) \
    KORVEL_SERVER_PROPERTY_ACCESSORS(Type, getter, Kind, unset, override)

namespace engine_impl
{
class ServerPropertyEngineImpl : public ServerPropertyEngine
{
    Q_OBJECT

public:
    ServerPropertyEngineImpl(Storage* storage, Engine* engine);

    KORVEL_SERVER_PROPERTIES(KORVEL_SERVER_PROPERTY_OVERRIDE)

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
