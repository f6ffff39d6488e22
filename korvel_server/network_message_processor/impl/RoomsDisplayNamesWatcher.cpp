/*
 * Answers what a room is called for a given viewer from a two-level cache, room id to viewer id to
 * title, and computes the title from the engine's rooms and users when none is kept.
 * onEngineEvent() turns user and room updates into refreshRoom() calls, which recompute through
 * the same function and emit roomDisplayNameChanged for titles that differ. Only kept titles are
 * refreshed, so a listener must have asked roomDisplayName() for a viewer before it can hear of
 * changes for that viewer.
 */
#include "RoomsDisplayNamesWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>

#include <QDebug>

namespace
{
const QString kObjectName = QStringLiteral("RoomsDisplayNamesWatcher::instance");
}

RoomsDisplayNamesWatcher* RoomsDisplayNamesWatcher::instance(Engine* engine)
{
    // The search goes by type and object name among the direct children, so it depends on the name
    // the constructor sets. The engine is the parent and deletes the watcher with itself.
    if (auto* existing = engine->findChild<RoomsDisplayNamesWatcher*>(kObjectName, Qt::FindDirectChildrenOnly))
        return existing;
    return new RoomsDisplayNamesWatcher(engine);
}

RoomsDisplayNamesWatcher::RoomsDisplayNamesWatcher(Engine* engine) : QObject(engine), m_engine(engine)
{
    connect(engine, &Engine::engineEvent, this, &RoomsDisplayNamesWatcher::onEngineEvent);
    setObjectName(kObjectName);
}

QString RoomsDisplayNamesWatcher::roomDisplayName(qint64 roomId, qint64 myUserId)
{
    // constFind() on both levels keeps a mere question from inserting an empty entry for the room
    // or the viewer.
    const auto roomIt = m_displayNameByViewerByRoom.constFind(roomId);
    if (roomIt != m_displayNameByViewerByRoom.constEnd()) {
        const auto it = roomIt->constFind(myUserId);
        if (it != roomIt->constEnd())
            return *it;
    }
    bool roomExists = false;
    const QString name = computeRoomDisplayName(roomId, myUserId, &roomExists);
    // A room that is not there keeps nothing, so every question about it is logged.
    if (roomExists)
        m_displayNameByViewerByRoom[roomId].insert(myUserId, name);
    return name;
}

// Private room 7 with members Ann and Bob is "Bob" for Ann; with Ann alone no name is left and she
// sees "7". An unnamed public room with both, listed in that order, is "Ann, Bob" for either.
// *roomExists tells the id of a missing room from that of a real room that has nothing else to
// show.
QString RoomsDisplayNamesWatcher::computeRoomDisplayName(qint64 roomId, qint64 myUserId, bool* roomExists) const
{
    const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    *roomExists = !room.isNull();
    if (room.isNull()) {
        qCritical().noquote() << EngineErrorText::roomNotFound(roomId);
        return QString::number(roomId);
    }
    if (room.roomType() == RoomType::Public && !room.roomName().isEmpty())
        return room.roomName();
    const bool leavesViewerOut = room.roomType() == RoomType::Private;
    QStringList names;
    const UserSet members = m_engine->userEngine()->selectUsersByRoomId(roomId);
    for (const User& member : members.list()) {
        if (leavesViewerOut && member.userId() == myUserId)
            continue;
        names << member.displayName();
    }
    if (names.isEmpty())
        return QString::number(roomId);
    return names.join(QStringLiteral(", "));
}

void RoomsDisplayNamesWatcher::refreshRoom(qint64 roomId)
{
    const auto roomIt = m_displayNameByViewerByRoom.find(roomId);
    if (roomIt == m_displayNameByViewerByRoom.end())
        return;
    QList<qint64> changedViewers;
    for (qint64 memberId : m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId)) {
        const auto it = roomIt->find(memberId);
        if (it == roomIt->end())
            continue;
        bool roomExists = false;
        const QString name = computeRoomDisplayName(roomId, memberId, &roomExists);
        if (name != *it) {
            *it = name;
            changedViewers << memberId;
        }
    }
    // The signals wait until the loop is done, because a slot may call roomDisplayName(), whose
    // insert can rehash the cache and invalidate roomIt and it.
    for (qint64 viewerId : changedViewers)
        Q_EMIT roomDisplayNameChanged(roomId, viewerId);
}

void RoomsDisplayNamesWatcher::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    case EngineEventType::UserUpdatedEngineEvent: {
        const qint64 userId = static_cast<const UserUpdatedEngineEvent&>(event).user().userId();
        // A user's display name can be part of the title of each room they belong to, so one user
        // update refreshes all of these rooms.
        for (qint64 roomId : m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId))
            refreshRoom(roomId);
        break;
    }
    case EngineEventType::RoomUpdatedEngineEvent:
        refreshRoom(static_cast<const RoomUpdatedEngineEvent&>(event).roomId());
        break;
    case EngineEventType::RoomDeletedEngineEvent:
        m_displayNameByViewerByRoom.remove(static_cast<const RoomDeletedEngineEvent&>(event).roomId());
        break;
    default:
        break;
    }
}

#include "moc_RoomsDisplayNamesWatcher.cpp"
