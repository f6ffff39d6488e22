/*
 * Manages users on top of the user DAO and announces each creation, update and deletion through
 * engineEvent. Setting a user's status to DeletionInProgress starts a deferred deletion, which
 * first clears the tasks, attachments, messages, rooms, relations, picture and sessions tied to
 * the user and removes the user's own row last. Whoever must hear of the deletion is worked out
 * before those rows go. Lookups give a null user when nothing matches.
 */
#include <engine/impl/UserEngineImpl.h>

#include <engine/AttachmentDownloadTaskEngine.h>
#include <engine/AttachmentUploadTaskEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/Storage.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/RoomType.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace engine_impl
{
namespace
{
// Passed to QTimer::singleShot in updateUser, in milliseconds.
constexpr int DeferredDeletionDelayInMillis = 1000;
}

UserEngineImpl::UserEngineImpl(Storage* storage, Engine* engine)
    : UserEngine(engine), m_storage(storage), m_engine(engine)
{
}

qint64 UserEngineImpl::nextUserId()
{
    return m_storage->userDao()->nextUserId();
}

void UserEngineImpl::createUser(const User& user)
{
    // The write below would replace an existing row, so this check is what keeps a creation from
    // overwriting a user.
    if (!findUserByUserId(user.userId()).isNull()) {
        engineCritical() << "User already exists with userId=" << user.userId();
        return;
    }
    m_storage->userDao()->insertOrReplaceUser(user);
    emit engineEvent(UserCreatedEngineEvent(user.userId()));
}

void UserEngineImpl::updateUser(const User& user)
{
    // Read before the write, both to refuse an unknown id and to give the event the old state next
    // to the new.
    const User stored = findUserByUserId(user.userId());
    if (stored.isNull()) {
        engineCritical() << EngineErrorText::userNotFound(user.userId());
        return;
    }
    m_storage->userDao()->insertOrReplaceUser(user);
    emit engineEvent(UserUpdatedEngineEvent(user, stored));
    // A tool that shows windows keeps users as they are; the server deletes them a second later.
    if (user.status() == UserStatus::DeletionInProgress
        && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With this as the context object, the timer does not fire once the engine is destroyed.
        // deleteUser looks the user up again by id, so one that is already gone by then is just
        // logged.
        QTimer::singleShot(DeferredDeletionDelayInMillis, Qt::PreciseTimer, this,
                           [this, user]() { deleteUser(user.userId()); });
    }
}

void UserEngineImpl::deleteUser(qint64 userId)
{
    UserDao* users = m_storage->userDao();
    const User user = findUserByUserId(userId);
    if (user.isNull()) {
        engineCritical() << EngineErrorText::userNotFound(userId);
        return;
    }
    engineDebug() << "Starting to delete a user:" << user.toString();
    // Every row goes before the rows it refers to.
    const FlatSet<qint64> usersToNotify = userIdsToNotifyAboutUser(userId);
    // Like usersToNotify, this set is read before the rows behind it are deleted; the task
    // deletions below and the final event still need it.
    const FlatSet<qint64> deletedAttachmentIds = m_storage->attachmentDao()->attachmentIdsByUserId(userId);
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(deletedAttachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(deletedAttachmentIds);
    m_storage->attachmentDao()->deleteAttachmentsByUserId(userId);
    m_storage->textMessageDao()->deleteTextMessagesByUserId(userId);
    RoomEngine* rooms = m_engine->roomEngine();
    // Private rooms of the user are deleted whole. In rooms of other types the user loses only the
    // relation, in the next step.
    for (const qint64 roomId : rooms->selectRoomIdsByUserIdAndRoomType(userId, RoomType::Private))
        rooms->deleteRoom(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(userId);
    m_engine->userPictureEngine()->deleteUserPicture(userId);
    // A saved session refers to its user: left in place, it would stop the deletion here with the
    // user half-deleted. The server core ends the sessions when it sees the deletion event.
    m_engine->userSessionSnapshotEngine()->deleteUserSessionSnapshotsByUserId(userId);
    users->deleteUserByUserId(userId);
    // Reads the user back to learn whether the deletion worked; if the row is still there, no
    // deleted event is sent.
    if (!users->findUserByUserId(userId).isNull()) {
        engineCritical() << "Cannot delete user:" << user.toString();
        return;
    }
    engineDebug() << "User deleted successfully:" << user.toString();
    emit engineEvent(UserDeletedEngineEvent(userId, deletedAttachmentIds, usersToNotify));
}

UserSet UserEngineImpl::selectAllUsers()
{
    return m_storage->userDao()->selectAllUsers();
}

User UserEngineImpl::findUserByUserId(qint64 userId)
{
    return m_storage->userDao()->findUserByUserId(userId);
}

User UserEngineImpl::findUserByUserName(const QString& userName)
{
    return m_storage->userDao()->findUserByUserName(userName);
}

User UserEngineImpl::findUserByEmailAddress(const QString& emailAddress)
{
    // An empty address would otherwise find the first user who has none.
    if (emailAddress.isEmpty())
        return User();
    // Both sides are lowered, so the case of the letters makes no difference. The scan returns the
    // first match among all users.
    const QString wanted = emailAddress.toLower();
    const UserSet users = selectAllUsers();
    for (const User& user : users.list()) {
        if (user.properties().emailAddress().toLower() == wanted)
            return user;
    }
    return User();
}

UserSet UserEngineImpl::selectUsersByUserIds(const FlatSet<qint64>& userIds)
{
    // Loads all users and filters them in memory, so the cost grows with the number of users and
    // not of ids.
    return selectAllUsers().usersByUserIds(userIds);
}

UserSet UserEngineImpl::selectUsersByRoomId(qint64 roomId)
{
    return selectUsersByUserIds(userIdsByRoomId(roomId));
}

FlatSet<qint64> UserEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
}

// Joins the admins with the users who share a room with this one. A set keeps each id once: admins
// 1 and 2 with room mates 2 and 5 give 1, 2 and 5. deleteUser must call it while the relations
// still exist.
FlatSet<qint64> UserEngineImpl::userIdsToNotifyAboutUser(qint64 userId)
{
    FlatSet<qint64> userIds = m_storage->userDao()->selectUsersByAdminRole(true).userIds();
    for (const qint64 id : m_storage->userToRoomRelationDao()->userIdsByMutualRooms(userId))
        userIds.insert(id);
    return userIds;
}
}

#include "moc_UserEngineImpl.cpp"
