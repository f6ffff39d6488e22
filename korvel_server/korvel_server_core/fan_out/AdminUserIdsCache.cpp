/*
 * Rebuilds the administrator set lazily: a user event or invalidate() only clears the flag, and
 * the next adminUserIds() call scans the users once.
 */
#include "AdminUserIdsCache.h"

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/UserSet.h>

AdminUserIdsCache::AdminUserIdsCache(Engine* engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    connect(m_engine, &Engine::engineEvent, this, &AdminUserIdsCache::onEngineEvent);
}

const FlatSet<qint64>& AdminUserIdsCache::adminUserIds()
{
    if (!m_valid) {
        m_adminUserIds = m_engine->userEngine()->selectAllUsers().usersByAdminRole(true).userIds();
        m_valid = true;
    }
    return m_adminUserIds;
}

void AdminUserIdsCache::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    case EngineEventType::UserCreatedEngineEvent:
    case EngineEventType::UserUpdatedEngineEvent:
    case EngineEventType::UserDeletedEngineEvent:
        // The old ids stay in place, so a reference handed out earlier reads the previous set
        // until adminUserIds() refills it.
        m_valid = false;
        break;
    default:
        break;
    }
}

#include "moc_AdminUserIdsCache.cpp"
