#include <test_support/TestMain.h>

#include <persistent_data_entities/RoomSet.h>

#include <QTest>

namespace
{
Room room(qint64 roomId, const QString& name = QString())
{
    return Room(roomId, RoomType::Public, name.isEmpty() ? QStringLiteral("r%1").arg(roomId) : name, RoomProperties(),
                10, 20);
}

QList<qint64> idsOf(const RoomSet& set)
{
    QList<qint64> ids;
    for (const Room& r : set.list())
        ids.append(r.roomId());
    return ids;
}
}

class tst_RoomSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations()
    {
        RoomSet set(QList<Room>{room(30), room(10), room(30), room(20)});
        QCOMPARE(idsOf(set), (QList<qint64>{10, 20, 30}));
        QCOMPARE(set.roomIds().values(), (QList<qint64>{10, 20, 30}));
        set.insertOrReplace(room(20, QStringLiteral("renamed")));
        QCOMPARE(set.size(), 3);
        QCOMPARE(set.list().at(1).roomName(), QStringLiteral("renamed"));
        set.insertOrReplace(room(15));
        QCOMPARE(idsOf(set), (QList<qint64>{10, 15, 20, 30}));
        QCOMPARE(set.findByRoomId(15).roomName(), QStringLiteral("r15"));
        QVERIFY(set.findByRoomId(16).isNull());
        set.removeByRoomId(16);
        set.removeByRoomId(10);
        QCOMPARE(idsOf(set), (QList<qint64>{15, 20, 30}));
        QCOMPARE(idsOf(set.roomsByRoomIds(FlatSet<qint64>{30, 15, 99})), (QList<qint64>{15, 30}));
        QCOMPARE(set.roomsByRoomIds(FlatSet<qint64>()).size(), 0);
    }

    void toString()
    {
        QCOMPARE(RoomSet().toString(), QStringLiteral("RoomSet[]"));
        const RoomSet set(QList<Room>{room(2), room(1)});
        QCOMPARE(set.toString(),
                 QStringLiteral("RoomSet[%1, %2]").arg(room(1).toString(), room(2).toString()));
    }
};

KORVEL_TEST_CLASS(tst_RoomSet)
#include "tst_roomset.moc"
