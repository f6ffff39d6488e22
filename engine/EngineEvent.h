#pragma once

// One accepted change to the persistent data, as the engine announces it on Engine::engineEvent.
// Listeners branch on type() and treat the event as the class that the type names (see
// EngineEvents.h); they read events and never build them.
//
// Built by the emitting operation as a local object after its write, delivered synchronously by
// const reference on the main thread, and destroyed when the emission returns: a listener that
// needs data later copies the fields. Never queued or copied across threads: Qt's meta-type
// system knows only this base, so a queued copy would lose the subclass. Immutable.

#include <engine/EngineEventType.h>

#include <QString>

class EngineEvent
{
public:
    explicit EngineEvent(EngineEventType type) : m_type(type) {}
    virtual ~EngineEvent();

    EngineEventType type() const { return m_type; }
    // The type's name followed by "[]"; subclasses that report fields override it.
    virtual QString toString() const;

protected:
    EngineEvent(const EngineEvent&) = default;
    EngineEvent& operator=(const EngineEvent&) = default;

private:
    EngineEventType m_type;
};
