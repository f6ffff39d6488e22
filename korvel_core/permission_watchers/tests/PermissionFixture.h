#pragma once

// The engine as the server builds it (storage cache over the SQL storage on a SQLite file in a
// temporary folder), seeded through the storage, so seeding emits nothing:
//   users    1 admin (Active administrator, member of 10), 2 suspendedAdmin (member of 10),
//            3 deletingAdmin, 4 moderator (moderates 10 and 11), 5 member (of 10 and the private
//            room 20), 6 author (of 10 and 11), 7 suspended (member of 10), 8 outsider (no room),
//            9 deleting (member of 10), 10 peer (of 20); id 99 is nobody.
//   rooms    10 "Hall", public, all three layers: the basic public set denies canSendNudge; the
//            room's own set denies canShareScreen; member 5's personal set grants both;
//            self-add off, self-remove on.
//            11 "Lobby", public, self-add on, self-remove off. 20: private room of 5 and 10.
//   messages in 10: 100 by 6 ("hello", old), 101 by 6 (reply to 100), 102 by 6 (an issue
//            assigned to 5); in 20: 200 by 10.
//   attachments 1000 on 100, 1001 on 101, 2000 on 200.
// Main thread only.

#include <engine/Engine.h>

#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/TextMessage.h>

#include <QTemporaryDir>

#include <memory>

class Storage;

namespace permission_test
{
enum : qint64
{
    Admin = 1,
    SuspendedAdmin = 2,
    DeletingAdmin = 3,
    Moderator = 4,
    Member = 5,
    Author = 6,
    Suspended = 7,
    Outsider = 8,
    Deleting = 9,
    Peer = 10,
    Nobody = 99,

    Hall = 10,
    Lobby = 11,
    PrivateRoom = 20,
    NoRoom = 98,

    Hello = 100,
    Reply = 101,
    Issue = 102,
    PrivateMessage = 200,
    NoMessage = 97,

    HelloFile = 1000,
    ReplyFile = 1001,
    PrivateFile = 2000,
    NoAttachment = 96,
};

// A set with one state changed.
RoomPermissions with(RoomPermissions permissions, int key, PermissionState state);

class PermissionFixture
{
public:
    PermissionFixture();
    ~PermissionFixture();

    Engine* engine() { return m_engine.get(); }
    Storage& storage() { return *m_storage; }

    // Writes through the engine (each emits its event, as a client's change would).
    void setModerator(qint64 userId, qint64 roomId, bool isModerator);
    void setPersonalRoomPermissions(qint64 userId, qint64 roomId, const RoomPermissions& permissions);
    void setSpecificRoomPermissions(qint64 roomId, const RoomPermissions& permissions);
    void setRoomSwitches(qint64 roomId, bool canUserSelfAdd, bool canUserSelfRemove);
    void addMember(qint64 userId, qint64 roomId);
    // A message of the author in the room, created `ageMillis` ago, under that id or the next
    // free one (-1); its id.
    qint64 addMessage(qint64 authorUserId, qint64 roomId, const QString& text, qint64 ageMillis,
                      qint64 parentTextMessageId = 0, qint64 textMessageId = -1);

    static RoomPermissions hallBasicPublicPermissions();

private:
    void seed();

    QTemporaryDir m_dir;
    Storage* m_storage = nullptr;
    std::unique_ptr<Engine> m_engine;
};
}
