/*
 * Remembers the audience of each room on first use and drops all of them together when something
 * may have changed one. Lookups fill the map through a TcpConnectionFinder; pool signals and
 * engine events empty it. Clearing everything avoids working out which rooms a user or session
 * belongs to, at the price of one new lookup per room afterwards.
 */
#include "RoomConnectionsCache.h"

#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/EngineEvent.h>
#include <engine/EngineEventType.h>
#include <tcp_connection/TcpConnectionPool.h>

RoomConnectionsCache::RoomConnectionsCache(const FanOutServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    TcpConnectionPool* connections = m_services.connections;
    connect(connections, &TcpConnectionPool::userSessionIdSet, this, &RoomConnectionsCache::clear);
    // Both signals are needed: a lookup made between them could store the dying connection again,
    // and the second clear removes it.
    connect(connections, &TcpConnectionPool::connectionIsAboutToBeDestroyed, this, &RoomConnectionsCache::clear);
    connect(connections, &TcpConnectionPool::connectionDestroyed, this, &RoomConnectionsCache::clear);
    UserSessionPool* sessions = m_services.sessions;
    connect(sessions, &UserSessionPool::userSessionCreated, this, &RoomConnectionsCache::clear);
    connect(sessions, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &RoomConnectionsCache::clear);
}

TcpConnectionList RoomConnectionsCache::byRoomId(qint64 roomId)
{
    auto found = m_byRoomId.find(roomId);
    // An empty audience is stored too, so a room with nobody connected is not looked up again for
    // each message. A new session or a newly bound connection clears that entry as well.
    if (found == m_byRoomId.end())
        found = m_byRoomId.insert(roomId, TcpConnectionFinder(m_services).byRoomId(roomId));
    return *found;
}

void RoomConnectionsCache::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    case EngineEventType::TextMessagesCreatedEngineEvent:
    case EngineEventType::TextMessagesUpdatedEngineEvent:
    case EngineEventType::TextMessageDeletedEngineEvent:
    case EngineEventType::AttachmentCreatedEngineEvent:
    case EngineEventType::AttachmentUpdatedEngineEvent:
    case EngineEventType::AttachmentDeletedEngineEvent:
    case EngineEventType::UserPictureChangedEngineEvent:
    case EngineEventType::UserPictureCreatedEngineEvent:
    case EngineEventType::UserPictureDeletedEngineEvent:
    case EngineEventType::TextMessagesMarkedAsReadEngineEvent:
    case EngineEventType::ChatHistoryClearedEngineEvent:
    case EngineEventType::LocalDataItemCreatedEngineEvent:
    case EngineEventType::LocalDataItemUpdatedEngineEvent:
    case EngineEventType::LocalDataItemDeletedEngineEvent:
    case EngineEventType::AttachmentUploadTaskCreatedEngineEvent:
    case EngineEventType::AttachmentUploadTaskUpdatedEngineEvent:
    case EngineEventType::AttachmentUploadTaskDeletedEngineEvent:
    case EngineEventType::AttachmentDownloadTaskCreatedEngineEvent:
    case EngineEventType::AttachmentDownloadTaskUpdatedEngineEvent:
    case EngineEventType::AttachmentDownloadTaskDeletedEngineEvent:
    case EngineEventType::ServerPropertyChangedEngineEvent:
        // These types change content or settings but not who is in a room, so the lists stay
        // usable. A type belongs here only if that holds: a wrong entry leaves stale audiences, a
        // missing one merely costs a lookup.
        return;
    default:
        // Users, rooms and memberships, and whatever comes to be added.
        clear();
    }
}

#include "moc_RoomConnectionsCache.cpp"
