#pragma once

// The engine of the server: owns the storage it was built over and creates its sub-engines, in a
// fixed order, as its QObject children; each sub-engine's engineEvent is connected directly to
// the relay that re-emits it as Engine::engineEvent. Deleting the engine deletes the storage
// first, then the sub-engines in creation order. Main thread only.

#include <engine/Engine.h>

class Storage;

namespace engine_impl
{
#define KORVEL_SUB_ENGINE_IMPL_DECLARATION(Type, accessor) class Type##Impl;
#define KORVEL_SUB_ENGINE_OVERRIDE(Type, accessor) Type* accessor() override;
#define KORVEL_SUB_ENGINE_MEMBER(Type, accessor) Type##Impl* m_##accessor = nullptr;
KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_IMPL_DECLARATION)

class EngineImpl : public Engine
{
    Q_OBJECT

public:
    EngineImpl(Storage* storage, QObject* parent);
    ~EngineImpl() override;

    KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_OVERRIDE)
    QString databaseFilePathName() override;

private slots:
    void emitEngineEvent(const EngineEvent& event);

private:
    // Connects the new sub-engine's events to the relay and returns it.
    template <typename SubEngine>
    SubEngine* adopt(SubEngine* subEngine);

    Storage* m_storage;
    KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_MEMBER)
};
}
