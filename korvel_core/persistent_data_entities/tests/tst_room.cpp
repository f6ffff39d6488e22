#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
RoomProperties changedRoomProperties()
{
    RoomProperties p;
    RoomPermissions permissions;
    permissions.setCanRecordMeetings(PermissionState::Denied);
    p.setSpecificRoomPermissions(permissions);
    p.setAutoAddNewUsersToThisRoom(true);
    p.setCanUserSelfAddToThisRoom(true);
    p.setCanUserSelfRemoveFromThisRoom(false);
    return p;
}

UserToRoomRelationProperties changedRelationProperties()
{
    UserToRoomRelationProperties p;
    p.setIsModerator(true);
    p.setIsArchived(true);
    p.setIsPinned(true);
    p.setIsNotificationsMuted(true);
    RoomPermissions permissions;
    permissions.setCanIntercomTalk(PermissionState::Granted);
    p.setPersonalRoomPermissions(permissions);
    return p;
}
}

class tst_Room : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void room()
    {
        const Room null;
        QVERIFY(null.isNull());
        QCOMPARE(null.roomId(), 0);
        QCOMPARE(null.roomType(), RoomType::Private);
        QVERIFY(null.roomName().isNull());
        QCOMPARE(null.properties(), RoomProperties());
        QCOMPARE(null.toString(), QStringLiteral("Room[Null]"));

        const Room room(5, RoomType::Public, "general", changedRoomProperties(), 10, 20);
        QVERIFY(!room.isNull());
        QCOMPARE(room.roomId(), 5);
        QCOMPARE(room.roomType(), RoomType::Public);
        QCOMPARE(room.roomName(), QStringLiteral("general"));
        QCOMPARE(room.properties(), changedRoomProperties());
        QCOMPARE(room.createdUtcMillis(), 10);
        QCOMPARE(room.lastModifiedUtcMillis(), 20);
        QVERIFY(room != Room(5, RoomType::Private, "general", changedRoomProperties(), 10, 20));
        QCOMPARE(room.toString(), "Room[m_roomId=5, m_roomType.name()=Public, m_roomName=general, m_properties="
                                      + changedRoomProperties().toString()
                                      + ", m_createdUtcMillis=10, m_lastModifiedUtcMillis=20]");
    }

    void roomPropertiesBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("autoAdd");
        QTest::addColumn<bool>("selfAdd");
        QTest::addColumn<bool>("selfRemove");
        QTest::addColumn<int>("recordMeetings");

        ArgMap onlyAutoAdd;
        onlyAutoAdd.insert(qint16(2), true);
        ArgMap mistyped;
        mistyped.insert(qint16(4), qint8(0));
        mistyped.insert(qint16(1), QString("not bytes"));
        QTest::newRow("only key 2") << onlyAutoAdd.toByteArray() << true << false << true << int(PermissionState::Inherited);
        QTest::newRow("mistyped keys") << mistyped.toByteArray() << false << false << true
                                       << int(PermissionState::Inherited);
        QTest::newRow("empty bytes") << QByteArray() << false << false << true << int(PermissionState::Inherited);
        QTest::newRow("no ArgMap") << QByteArray("\x01", 1) << false << false << true
                                   << int(PermissionState::Inherited);
        QTest::newRow("round trip") << changedRoomProperties().toByteArray() << true << true << false
                                    << int(PermissionState::Denied);
    }

    void roomPropertiesBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, autoAdd);
        QFETCH(bool, selfAdd);
        QFETCH(bool, selfRemove);
        QFETCH(int, recordMeetings);
        LogCapture capture;
        const RoomProperties p = RoomProperties::fromByteArray(bytes);
        QCOMPARE(p.autoAddNewUsersToThisRoom(), autoAdd);
        QCOMPARE(p.canUserSelfAddToThisRoom(), selfAdd);
        QCOMPARE(p.canUserSelfRemoveFromThisRoom(), selfRemove);
        QCOMPARE(p.specificRoomPermissions().canRecordMeetings().intValue(), recordMeetings);
        QCOMPARE(capture.lines().size(), 0);
    }

    void roomPropertiesWriterAndText()
    {
        QCOMPARE(RoomProperties::fromByteArray(RoomProperties().toByteArray()), RoomProperties());
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(RoomProperties().toByteArray(), &map));
        QCOMPARE(map.value(qint16(1), QByteArray()), RoomPermissions().toByteArray());
        QCOMPARE(map.value(qint16(4), false), true);
        QCOMPARE(RoomProperties().toString(), "RoomProperties[m_specificRoomPermissions=" + RoomPermissions().toString()
                                                  + ", m_autoAddNewUsersToThisRoom=false, "
                                                    "m_canUserSelfAddToThisRoom=false, "
                                                    "m_canUserSelfRemoveFromThisRoom=true]");
    }

    void relation()
    {
        const UserToRoomRelation null;
        QVERIFY(null.isNull());
        QCOMPARE(null.userId(), 0);
        QCOMPARE(null.roomId(), 0);
        QCOMPARE(null.properties(), UserToRoomRelationProperties());
        const UserToRoomRelation relation(3, 4, changedRelationProperties());
        QVERIFY(!relation.isNull());
        QCOMPARE(relation.userId(), 3);
        QCOMPARE(relation.roomId(), 4);
        QCOMPARE(relation.properties(), changedRelationProperties());
        QVERIFY(relation != UserToRoomRelation(3, 5, changedRelationProperties()));
    }

    void relationPropertiesBytes()
    {
        QCOMPARE(UserToRoomRelationProperties::fromByteArray(changedRelationProperties().toByteArray()),
                 changedRelationProperties());
        QCOMPARE(UserToRoomRelationProperties::fromByteArray(QByteArray()), UserToRoomRelationProperties());
        QCOMPARE(UserToRoomRelationProperties::fromByteArray("garbage"), UserToRoomRelationProperties());

        ArgMap onlyPinned;
        onlyPinned.insert(qint16(3), true);
        const UserToRoomRelationProperties pinned = UserToRoomRelationProperties::fromByteArray(onlyPinned.toByteArray());
        QVERIFY(pinned.isPinned());
        QVERIFY(!pinned.isModerator() && !pinned.isArchived() && !pinned.isNotificationsMuted());
        QCOMPARE(pinned.personalRoomPermissions(), RoomPermissions());

        // Damaged permission bytes: the flags stay as stored, the permissions all Inherited.
        ArgMap damaged;
        damaged.insert(qint16(1), true);
        damaged.insert(qint16(4), true);
        damaged.insert(qint16(5), QByteArray("\xFF", 1));
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        const UserToRoomRelationProperties p = UserToRoomRelationProperties::fromByteArray(damaged.toByteArray());
        QVERIFY(p.isModerator() && p.isNotificationsMuted() && !p.isPinned() && !p.isArchived());
        QCOMPARE(p.personalRoomPermissions(), RoomPermissions());
    }

    void relationPropertiesText()
    {
        QCOMPARE(changedRelationProperties().toString(),
                 "UserToRoomRelationProperties[m_isModerator=true, m_isArchived=true, m_isPinned=true, "
                 "m_isNotificationsMuted=true, m_personalRoomPermissions="
                     + changedRelationProperties().personalRoomPermissions().toString() + "]");
    }
};

KORVEL_TEST_CLASS(tst_Room)
#include "tst_room.moc"
