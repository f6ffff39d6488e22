/*
 * Ties the abstract Engine to EngineImpl in create, so callers need only Engine.h.
 */
#include <engine/Engine.h>

#include <engine/impl/EngineImpl.h>

Engine::Engine(QObject* parent) : QObject(parent)
{
}

Engine* Engine::create(Storage* storage, QObject* parent)
{
    return new engine_impl::EngineImpl(storage, parent);
}

#include "moc_Engine.cpp"
