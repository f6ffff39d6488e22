/*
 * Builds the sub-engines over one shared storage, hands them out through getters and funnels their
 * events into a single signal. The KORVEL_SUB_ENGINES list is expanded once to create them and
 * once to define the getters, so both stay in step with the list. An event travels from a
 * sub-engine's emit through emitEngineEvent to the listeners of Engine.
 */
#include <engine/impl/EngineImpl.h>

#include <engine/impl/AttachmentDownloadTaskEngineImpl.h>
#include <engine/impl/AttachmentEngineImpl.h>
#include <engine/impl/AttachmentUploadTaskEngineImpl.h>
#include <engine/impl/LocalDataItemEngineImpl.h>
#include <engine/impl/RoomEngineImpl.h>
#include <engine/impl/ServerPropertyEngineImpl.h>
#include <engine/impl/TextMessageEngineImpl.h>
#include <engine/impl/UserEngineImpl.h>
#include <engine/impl/UserPictureEngineImpl.h>
#include <engine/impl/UserSessionSnapshotEngineImpl.h>
#include <engine/impl/UserToRoomRelationEngineImpl.h>

#include <storage/Storage.h>

// Needs m_storage to be set already, since each sub-engine receives it in its constructor.
#define KORVEL_SUB_ENGINE_CREATION(Type, accessor) m_##accessor = adopt(new Type##Impl(m_storage, this));

namespace engine_impl
{
EngineImpl::EngineImpl(Storage* storage, QObject* parent) : Engine(parent), m_storage(storage)
{
    // The storage becomes the first child, so it is deleted before the sub-engines.
    m_storage->setParent(this);
    KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_CREATION)
}

EngineImpl::~EngineImpl() = default;

// A template because engineEvent is declared in the concrete sub-engine classes, so the connection
// needs the exact type.
template <typename SubEngine>
SubEngine* EngineImpl::adopt(SubEngine* subEngine)
{
    // Direct, whatever thread a caller might be on: a queued copy would keep only the base event.
    connect(subEngine, &SubEngine::engineEvent, this, &EngineImpl::emitEngineEvent, Qt::DirectConnection);
    return subEngine;
}

// The member holds a Type##Impl pointer and is returned as its base Type, which needs the full
// class definitions included above. The engine keeps ownership.
#define KORVEL_SUB_ENGINE_GETTER(Type, accessor)                                                   \
    Type* EngineImpl::accessor()                                                                   \
    {                                                                                              \
        return m_##accessor;                                                                       \
    }
KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_GETTER)

QString EngineImpl::databaseFilePathName()
{
    return m_storage->databaseFilePathName();
}

// Passes the reference on within the sender's call, so listeners connected directly still see the
// derived event object.
void EngineImpl::emitEngineEvent(const EngineEvent& event)
{
    emit engineEvent(event);
}
}

#include "moc_EngineImpl.cpp"
