/*
 * Creates, changes, deletes and looks up rooms together with their user relations, and clears old
 * discussions out of them. Writing methods check their arguments against the storage first, log
 * and return when a check fails, and emit their event after the last write. Deleting a room and
 * clearing its history also remove dependent messages and attachments, and go through the task
 * engines so that pending transfers are dropped with their own events. The ids that an event
 * reports are gathered before the rows they come from disappear. Private rooms are recognised by
 * their type and members, not by a stored pair of users.
 */
#include <engine/impl/RoomEngineImpl.h>

#include <engine/AttachmentDownloadTaskEngine.h>
#include <engine/AttachmentUploadTaskEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/RoomDao.h>
#include <storage/Storage.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <qtaux_core/prime/TimeRange.h>

#include <QDateTime>

namespace engine_impl
{
RoomEngineImpl::RoomEngineImpl(Storage* storage, Engine* engine)
    : RoomEngine(engine), m_storage(storage), m_engine(engine)
{
}

qint64 RoomEngineImpl::nextRoomId()
{
    return m_storage->roomDao()->nextRoomId();
}

// Refuses a null room, an empty relation list and a room id already in use, so a room made here
// starts with at least one relation.
void RoomEngineImpl::createRoom(const Room& room, const QList<UserToRoomRelation>& userToRoomRelations)
{
    if (room.isNull()) {
        engineCritical() << "Wrong room argument:" << room.toString();
        return;
    }
    if (userToRoomRelations.isEmpty()) {
        engineCritical() << "Wrong userToRoomRelations argument: is empty";
        return;
    }
    RoomDao* rooms = m_storage->roomDao();
    if (!rooms->findRoomByRoomId(room.roomId()).isNull()) {
        engineCritical() << "Room already exists with roomId=" << room.roomId();
        return;
    }
    // The whole list is checked before the first write, so a bad relation at its end leaves
    // neither the room nor the earlier relations stored.
    for (const UserToRoomRelation& relation : userToRoomRelations) {
        if (m_storage->userDao()->findUserByUserId(relation.userId()).isNull()) {
            engineCritical() << "Wrong UserToRoomRelation: user not found by userId:" << relation.userId();
            return;
        }
        if (relation.roomId() != room.roomId()) {
            engineCritical() << "Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()";
            return;
        }
    }
    // The room goes in before the relations that refer to it by id, and the event follows both, so
    // listeners can look up the room with its members.
    rooms->insertOrReplaceRoom(room);
    for (const UserToRoomRelation& relation : userToRoomRelations)
        m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(RoomCreatedEngineEvent(room.roomId()));
}

// Checks only otherUserId itself; a missing userId is caught by the relation check in createRoom,
// which logs it and stores nothing.
void RoomEngineImpl::createPrivateRoom(qint64 userId, qint64 otherUserId)
{
    if (m_storage->userDao()->findUserByUserId(otherUserId).isNull()) {
        engineCritical() << QStringLiteral("User not found by user-id=%1").arg(otherUserId);
        return;
    }
    // Also for a user's room with itself: one such room, not a new one on every call.
    if (!findPrivateRoomByUserIds(userId, otherUserId).isNull()) {
        engineCritical() << "Private room already exists";
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room room(nextRoomId(), RoomType::Private, QString(), RoomProperties(), now, now);
    // When both ids are equal, the two relations name the same user and room, and the room's
    // userIds() set holds one id, which is what findSelfRoomByUserId looks for.
    createRoom(room, {UserToRoomRelation(userId, room.roomId(), UserToRoomRelationProperties()),
                      UserToRoomRelation(otherUserId, room.roomId(), UserToRoomRelationProperties())});
}

void RoomEngineImpl::updateRoom(const Room& room)
{
    RoomDao* rooms = m_storage->roomDao();
    // Without this check, insertOrReplaceRoom would create a room that has no relations.
    if (rooms->findRoomByRoomId(room.roomId()).isNull()) {
        engineCritical() << EngineErrorText::roomNotFound(room.roomId());
        return;
    }
    rooms->insertOrReplaceRoom(room);
    emit engineEvent(RoomUpdatedEngineEvent(room.roomId()));
}

// Works through the task engines, not the DAOs, so each dropped task emits its deleted event.
// Attachments without a task are passed over.
void RoomEngineImpl::deleteTransferTasksOf(const FlatSet<qint64>& attachmentIds)
{
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);
}

void RoomEngineImpl::deleteRoom(qint64 roomId)
{
    RoomDao* rooms = m_storage->roomDao();
    const Room room = rooms->findRoomByRoomId(roomId);
    if (room.isNull()) {
        engineCritical() << EngineErrorText::roomNotFound(roomId);
        return;
    }
    engineDebug() << "Start deleting the room:" << room.toString();
    // Must be read before the relations are deleted below; afterwards nobody would be left to
    // notify.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    // Taken while the attachments are still stored; the same set drives the task cleanup and goes
    // into the final event.
    const FlatSet<qint64> deletedAttachmentIds =
        m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId).entityIds();
    // Dependent data goes first and the room last: tasks, attachments, messages, relations, then
    // the room itself.
    deleteTransferTasksOf(deletedAttachmentIds);
    m_storage->attachmentDao()->deleteAttachmentsByRoomId(roomId);
    m_storage->textMessageDao()->deleteTextMessagesByRoomId(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(roomId);
    rooms->deleteRoomByRoomId(roomId);
    // Reads the room back, so the deleted event goes out only when the room is really gone from
    // the storage.
    if (!rooms->findRoomByRoomId(roomId).isNull()) {
        engineCritical() << "Cannot delete room:" << room.toString();
        return;
    }
    engineDebug() << "Room deleted successfully:" << room.toString();
    emit engineEvent(RoomDeletedEngineEvent(roomId, deletedAttachmentIds, usersToNotify));
}

// Removes whole threads whose top-level message was created in the given range. The room and its
// user relations stay.
void RoomEngineImpl::clearChatHistory(qint64 roomId, const TimeRange& topLevelTextMessageCreatedTimeRange)
{
    const Room room = findRoomByRoomId(roomId);
    if (room.isNull()) {
        engineCritical() << EngineErrorText::roomNotFound(roomId);
        return;
    }
    engineDebug() << "Start clearing chat history in:" << room.toString();
    // Each thread by its own top-level message's creation time: ids need not rise with time
    // (imported messages keep theirs), so a range of ids would take threads from outside.
    const DiscussionChart chart = m_engine->textMessageEngine()->discussionChartByRoomId(roomId);
    const qint64 from = topLevelTextMessageCreatedTimeRange.fromUtcMillis();
    const qint64 to = topLevelTextMessageCreatedTimeRange.toUtcMillis();
    QList<qint64> doomed;
    for (const qint64 topLevelId : chart.topLevelTextMessageIds()) {
        const auto created = chart.textMessageIdToCreatedUtcMillis().constFind(topLevelId);
        // The range includes its start and excludes its end: for 1000 to 2000, a thread created at
        // 1000 goes and one created at 2000 stays. A thread with no known creation time is kept.
        if (created == chart.textMessageIdToCreatedUtcMillis().cend() || *created < from || *created >= to)
            continue;
        // Replies go with their thread whatever their own creation time, and stand before the
        // top-level message, so they are deleted first.
        doomed.append(chart.discussionTextMessageIds(topLevelId).values());
        doomed.append(topLevelId);
    }
    // Nothing in the range means no event, so listeners are not told of a clearing that changed
    // nothing.
    if (doomed.isEmpty())
        return;
    AttachmentDao* attachments = m_storage->attachmentDao();
    // Collected in a separate pass before any deletion, because the ids can no longer be found by
    // message once the attachments are gone.
    QList<qint64> attachmentIds;
    for (const qint64 textMessageId : doomed)
        attachmentIds.append(attachments->selectAttachmentsByTextMessageId(textMessageId).attachmentIds().values());
    const FlatSet<qint64> deletedAttachmentIds(attachmentIds);
    deleteTransferTasksOf(deletedAttachmentIds);
    for (const qint64 textMessageId : doomed) {
        attachments->deleteAttachmentsByTextMessageId(textMessageId);
        m_storage->textMessageDao()->deleteTextMessageByTextMessageId(textMessageId);
    }
    // Can be read after the deletions, unlike in deleteRoom, because this method leaves the
    // relations alone.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    emit engineEvent(ChatHistoryClearedEngineEvent(roomId, deletedAttachmentIds, usersToNotify));
}

Room RoomEngineImpl::findRoomByRoomId(qint64 roomId)
{
    return m_storage->roomDao()->findRoomByRoomId(roomId);
}

Room RoomEngineImpl::findSelfRoomByUserId(qint64 userId)
{
    UserToRoomRelationDao* memberships = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = memberships->selectUserToRoomRelationsByUserId(userId);
    for (const UserToRoomRelation& relation : relations.list()) {
        const Room room = findRoomByRoomId(relation.roomId());
        if (room.isNull() || room.roomType() != RoomType::Private)
            continue;
        // Compares the full member set, so a private room shared with another user does not count
        // as the user's own.
        if (memberships->selectUserToRoomRelationsByRoomId(room.roomId()).userIds() == FlatSet<qint64>({userId}))
            return room;
    }
    return Room();
}

// Gives the same result whichever user is named first, as long as the two share at most one
// private room. Returns a null Room when there is none.
Room RoomEngineImpl::findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId)
{
    if (userId == otherUserId)
        return findSelfRoomByUserId(userId);
    UserToRoomRelationDao* memberships = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet mine = memberships->selectUserToRoomRelationsByUserId(userId);
    const UserToRoomRelationSet theirs = memberships->selectUserToRoomRelationsByUserId(otherUserId);
    // Looks for room ids present in both lists and loads a room only on a match. With user 1 in
    // rooms 4 and 7 and user 2 in rooms 4 and 9, only room 4 is loaded; if it is not private, the
    // search goes on and ends with a null Room.
    for (const UserToRoomRelation& relation : mine.list()) {
        for (const UserToRoomRelation& other : theirs.list()) {
            if (relation.roomId() != other.roomId())
                continue;
            const Room room = findRoomByRoomId(relation.roomId());
            if (room.isNull()) {
                engineCritical() << "Foreign key violation. Must never happen.";
                return Room();
            }
            if (room.roomType() == RoomType::Private)
                return room;
        }
    }
    return Room();
}

// Reads all rooms and picks from them in memory, so the cost grows with the number of stored
// rooms, not with the number of ids asked for.
RoomSet RoomEngineImpl::selectRoomsByRoomIds(const FlatSet<qint64>& roomIds)
{
    return selectAllRooms().roomsByRoomIds(roomIds);
}

RoomSet RoomEngineImpl::selectRoomsByUserId(qint64 userId)
{
    const FlatSet<qint64> roomIds = m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds();
    return selectAllRooms().roomsByRoomIds(roomIds);
}

RoomSet RoomEngineImpl::selectRoomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType)
{
    QList<Room> rooms;
    const RoomSet all = selectRoomsByUserId(userId);
    for (const Room& room : all.list()) {
        if (room.roomType() == roomType)
            rooms.append(room);
    }
    return RoomSet(rooms);
}

FlatSet<qint64> RoomEngineImpl::selectRoomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType)
{
    return selectRoomsByUserIdAndRoomType(userId, roomType).roomIds();
}

RoomSet RoomEngineImpl::selectAllRooms()
{
    return m_storage->roomDao()->selectAllRooms();
}

// Builds the user's complete room set for each call, which reads all rooms; keep that in mind
// before calling it in a loop.
bool RoomEngineImpl::isUserRelatedToRoom(qint64 userId, qint64 roomId)
{
    const RoomSet rooms = selectRoomsByUserId(userId);
    for (const Room& room : rooms.list()) {
        if (room.roomId() == roomId)
            return true;
    }
    return false;
}
}

#include "moc_RoomEngineImpl.cpp"
