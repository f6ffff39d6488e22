/*
 * Filters the engine's events down to changes of one property type; the signal carries no value,
 * so receivers read the record themselves.
 */
#include "ServerPropertyWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

ServerPropertyWatcher::ServerPropertyWatcher(const ServerPropertyType& type, Engine* engine, QObject* parent)
    : QObject(parent), m_type(type)
{
    connect(engine, &Engine::engineEvent, this, &ServerPropertyWatcher::onEngineEvent);
}

void ServerPropertyWatcher::onEngineEvent(const EngineEvent& event)
{
    // Must come first: the cast below is valid for this event type alone.
    if (event.type() != EngineEventType::ServerPropertyChangedEngineEvent)
        return;
    if (static_cast<const ServerPropertyChangedEngineEvent&>(event).serverProperty().type() == m_type)
        Q_EMIT serverPropertyChanged();
}

#include "moc_ServerPropertyWatcher.cpp"
