/*
 * Sets up a storage and an engine over a database file and fills them with accounts, rooms,
 * memberships, messages and attachments for permission tests. The constructor builds storage, then
 * engine, then calls seed(), which writes rows directly through the DAOs. The other methods change
 * that starting state through the engine, so a test can alter one circumstance and ask again.
 */
#include "PermissionFixture.h"

#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <storage/AttachmentDao.h>
#include <storage/RoomDao.h>
#include <storage/ServerPropertyDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDateTime>

namespace permission_test
{
// Takes the permissions by value and returns the changed copy, so the caller's object keeps its
// state and calls can be nested in an expression.
RoomPermissions with(RoomPermissions permissions, int key, PermissionState state)
{
    permissions.setState(key, state);
    return permissions;
}

PermissionFixture::PermissionFixture()
{
    m_storage = createStorageCache(new StorageImpl(m_dir.filePath(QStringLiteral("korvel.db")), nullptr), nullptr);
    m_engine.reset(Engine::create(m_storage, nullptr));
    // Has to follow the creation of m_storage, whose DAOs it uses. The rows go through the same
    // storage object the engine was given, not around it.
    seed();
}

PermissionFixture::~PermissionFixture() = default;

// Grants all but the nudge, so one permission is refused at the server-wide level while the rest
// are open. seed() stores this very value, and a test can call the function to compare against it.
RoomPermissions PermissionFixture::hallBasicPublicPermissions()
{
    RoomPermissions basic = RoomPermissions::allGranted();
    basic.setCanSendNudge(PermissionState::Denied);
    return basic;
}

void PermissionFixture::seed()
{
    struct Account
    {
        qint64 id;
        const char* name;
        UserStatus status;
        bool isAdmin;
    };
    // The administrator role appears with an Active, a Suspended and a DeletionInProgress account,
    // and so does the ordinary user. This lets a test tell the effect of the role from that of the
    // status.
    const Account accounts[] = {
        {Admin, "admin", UserStatus::Active, true},
        {SuspendedAdmin, "suspendedAdmin", UserStatus::Suspended, true},
        {DeletingAdmin, "deletingAdmin", UserStatus::DeletionInProgress, true},
        {Moderator, "moderator", UserStatus::Active, false},
        {Member, "member", UserStatus::Active, false},
        {Author, "author", UserStatus::Active, false},
        {Suspended, "suspended", UserStatus::Suspended, false},
        {Outsider, "outsider", UserStatus::Active, false},
        {Deleting, "deleting", UserStatus::DeletionInProgress, false},
        {Peer, "peer", UserStatus::Active, false},
    };
    for (const Account& account : accounts) {
        m_storage->userDao()->insertOrReplaceUser(User(account.id, QString::fromLatin1(account.name),
                                                       QStringLiteral("hash"), account.status, account.isAdmin,
                                                       UserProperties(), 1, 1));
    }

    RoomProperties hall;
    // Hall refuses screen sharing at room level, although the basic public permissions grant it,
    // so the two levels disagree on this key.
    hall.setSpecificRoomPermissions(with(RoomPermissions(), 18, PermissionState::Denied)); // canShareScreen
    // Hall and Lobby have opposite switches: one can be left but not joined by the user himself,
    // the other joined but not left.
    hall.setCanUserSelfAddToThisRoom(false);
    hall.setCanUserSelfRemoveFromThisRoom(true);
    RoomProperties lobby;
    lobby.setCanUserSelfAddToThisRoom(true);
    lobby.setCanUserSelfRemoveFromThisRoom(false);
    m_storage->roomDao()->insertOrReplaceRoom(Room(Hall, RoomType::Public, QStringLiteral("Hall"), hall, 1, 1));
    m_storage->roomDao()->insertOrReplaceRoom(Room(Lobby, RoomType::Public, QStringLiteral("Lobby"), lobby, 1, 1));
    m_storage->roomDao()->insertOrReplaceRoom(Room(PrivateRoom, RoomType::Private, QString(), RoomProperties(), 1, 1));
    // The server-wide basis for public rooms; without this row the denied nudge from
    // hallBasicPublicPermissions() would not be part of the stored data.
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(
        ServerProperty::fromBasicPublicRoomPermissions(hallBasicPublicPermissions()));

    // Writes one membership. Leaving out the last argument stores default personal permissions, so
    // a relation says nothing personal unless asked to.
    const auto relate = [this](qint64 userId, qint64 roomId, bool isModerator,
                               const RoomPermissions& personal = RoomPermissions()) {
        UserToRoomRelationProperties properties;
        properties.setIsModerator(isModerator);
        properties.setPersonalRoomPermissions(personal);
        m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomId, properties));
    };
    // Member is personally granted the two things refused elsewhere: screen sharing, denied by
    // Hall, and the nudge, denied by the basic permissions. He is the case for a personal setting
    // meeting a contrary one.
    RoomPermissions memberPersonal;
    memberPersonal.setCanShareScreen(PermissionState::Granted);
    memberPersonal.setCanSendNudge(PermissionState::Granted);
    // Outsider and DeletingAdmin are given no membership at all. Admin is an ordinary member of
    // Hall, so what he may do there comes from his role and not from moderating. PrivateRoom has
    // two members and no moderator.
    relate(Admin, Hall, false);
    relate(SuspendedAdmin, Hall, false);
    relate(Moderator, Hall, true);
    relate(Member, Hall, false, memberPersonal);
    relate(Author, Hall, false);
    relate(Suspended, Hall, false);
    relate(Deleting, Hall, false);
    relate(Moderator, Lobby, true);
    relate(Author, Lobby, false);
    relate(Member, PrivateRoom, false);
    relate(Peer, PrivateRoom, false);

    // The two times are derived from the id, so they differ between messages and stay the same
    // from run to run: id 7 gives 1007 and 2007. Counted in milliseconds since the epoch these are
    // very old; addMessage() makes recent ones.
    const auto message = [](qint64 id, qint64 userId, qint64 roomId, qint64 parentId, TextMessageType type,
                            const QString& text, const TextMessageProperties& properties = TextMessageProperties()) {
        return TextMessage(id, userId, roomId, parentId, type, TextMarkupType::TextPlain, text, properties, 1000 + id,
                           2000 + id);
    };
    TextMessageProperties issue;
    // Member is assigned to an issue that Author wrote, which separates the rights of an assignee
    // from those of an author.
    issue.setIssueAssignees(FlatSet<qint64>{Member});
    TextMessageDao* messages = m_storage->textMessageDao();
    messages->insertTextMessage(message(Hello, Author, Hall, 0, TextMessageType::Regular, QStringLiteral("hello")));
    // The one seeded message with a parent; the others pass 0. It must come from the same room as
    // Hello for the thread to make sense.
    messages->insertTextMessage(message(Reply, Author, Hall, Hello, TextMessageType::Regular, QStringLiteral("reply")));
    messages->insertTextMessage(message(Issue, Author, Hall, 0, TextMessageType::Issue, QStringLiteral("bug"), issue));
    messages->insertTextMessage(
        message(PrivateMessage, Peer, PrivateRoom, 0, TextMessageType::Regular, QStringLiteral("hi")));

    // The room is passed separately from the message, so each call below must name the room its
    // message is in; the upload decision reads both records.
    const auto attachment = [](qint64 id, qint64 textMessageId, qint64 roomId) {
        return Attachment(id, textMessageId, roomId, AttachmentState::Initial, QStringLiteral("file.bin"), 5,
                          QByteArray(), AttachmentProperties(), 3000 + id, 4000 + id);
    };
    m_storage->attachmentDao()->insertAttachment(attachment(HelloFile, Hello, Hall));
    m_storage->attachmentDao()->insertAttachment(attachment(ReplyFile, Reply, Hall));
    m_storage->attachmentDao()->insertAttachment(attachment(PrivateFile, PrivateMessage, PrivateRoom));
}

// Reads the stored relation, changes one property and writes it back, so the personal permissions
// survive. The membership must exist already, either seeded or made with addMember().
void PermissionFixture::setModerator(qint64 userId, qint64 roomId, bool isModerator)
{
    UserToRoomRelation relation = m_engine->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    UserToRoomRelationProperties properties = relation.properties();
    properties.setIsModerator(isModerator);
    relation.setProperties(properties);
    m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(relation);
}

// Replaces the personal permissions as a whole instead of merging them; keys not set in the
// argument don't keep their former state. The moderator flag is left as it was.
void PermissionFixture::setPersonalRoomPermissions(qint64 userId, qint64 roomId, const RoomPermissions& permissions)
{
    UserToRoomRelation relation = m_engine->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    UserToRoomRelationProperties properties = relation.properties();
    properties.setPersonalRoomPermissions(permissions);
    relation.setProperties(properties);
    m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(relation);
}

// Works on the properties read from the room, so the self-add and self-remove switches are
// preserved while the whole permission set is exchanged.
void PermissionFixture::setSpecificRoomPermissions(qint64 roomId, const RoomPermissions& permissions)
{
    Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(permissions);
    room.setProperties(properties);
    m_engine->roomEngine()->updateRoom(room);
}

// Both switches are written on each call, so a test that wants to change one has to pass the
// present value of the other.
void PermissionFixture::setRoomSwitches(qint64 roomId, bool canUserSelfAdd, bool canUserSelfRemove)
{
    Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    RoomProperties properties = room.properties();
    properties.setCanUserSelfAddToThisRoom(canUserSelfAdd);
    properties.setCanUserSelfRemoveFromThisRoom(canUserSelfRemove);
    room.setProperties(properties);
    m_engine->roomEngine()->updateRoom(room);
}

// Uses default relation properties; a test that needs a moderator or personal permissions calls
// the matching setter afterwards.
void PermissionFixture::addMember(qint64 userId, qint64 roomId)
{
    m_engine->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
}

qint64 PermissionFixture::addMessage(qint64 authorUserId, qint64 roomId, const QString& text, qint64 ageMillis,
                                     qint64 parentTextMessageId, qint64 textMessageId)
{
    // An id of -1 asks the engine for the next one; another value is used as given and must not
    // belong to an existing message.
    const qint64 id = textMessageId == -1 ? m_engine->textMessageEngine()->nextTextMessageId() : textMessageId;
    // The age is counted back from now: 60000 gives a message one minute old, 0 a new one, and a
    // negative age a time in the future.
    const qint64 created = QDateTime::currentMSecsSinceEpoch() - ageMillis;
    // Both times get the same value, so the message looks unchanged since it was written.
    m_engine->textMessageEngine()->createTextMessage(TextMessage(id, authorUserId, roomId, parentTextMessageId,
                                                                 TextMessageType::Regular, TextMarkupType::TextPlain,
                                                                 text, TextMessageProperties(), created, created));
    return id;
}
}
