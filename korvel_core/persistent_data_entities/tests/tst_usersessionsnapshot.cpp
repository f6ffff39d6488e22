/*
 * Checks the session snapshot and its properties, of which the properties are serialised here as a
 * map with integer keys 1 to 5. The tests either write properties and look at the map, or build a
 * map by hand and read properties from it. Reading is lenient: a key that is missing or holds
 * another type falls back to a default for that member while the others are still used. A bad
 * client type is logged, whereas bytes that are no map at all give default properties without a
 * log line.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserSessionSnapshot.h>

#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

class TestUserSessionSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const UserSessionSnapshotProperties properties;
        QCOMPARE(properties.clientType(), ClientType::Unknown);
        QVERIFY(properties.clientDeviceToken().isEmpty());
        QVERIFY(properties.voIPDeviceToken().isEmpty());
        QVERIFY(properties.pushNotificationEncryptionKey().isEmpty());
        QVERIFY(!properties.isClientSignedByProductionCertificate());

        const UserSessionSnapshot snapshot;
        QVERIFY(snapshot.isNull());
        QVERIFY(snapshot.userSessionId().isEmpty());
        QCOMPARE(snapshot.userId(), 0);
        // A null snapshot still hands out usable properties, equal to default-constructed ones.
        QCOMPARE(snapshot.properties(), properties);
        QCOMPARE(snapshot.lastAccessedByClientUtcMillis(), 0);
    }

    void snapshotMembers()
    {
        const QByteArray sessionId(32, '\x5a');
        const UserSessionSnapshotProperties properties(ClientType::Android, "device", "device", "key", true);
        const UserSessionSnapshot snapshot(sessionId, 42, properties, 1700000000000);
        QVERIFY(!snapshot.isNull());
        QCOMPARE(snapshot.userSessionId(), sessionId);
        QCOMPARE(snapshot.userId(), 42);
        QCOMPARE(snapshot.properties(), properties);
        QCOMPARE(snapshot.lastAccessedByClientUtcMillis(), 1700000000000);
        QVERIFY(snapshot != UserSessionSnapshot(sessionId, 43, properties, 1700000000000));
    }

    void propertiesRoundTrip_data()
    {
        QTest::addColumn<UserSessionSnapshotProperties>("properties");
        QTest::newRow("default") << UserSessionSnapshotProperties();
        QTest::newRow("iOS with VoIP token")
            << UserSessionSnapshotProperties(ClientType::iOS, "apns-token", "voip-token", QByteArray(32, '\x01'), true);
        // The length is given because the key starts with a zero byte, at which a plain C string
        // would end. It shows that the key is carried as raw bytes.
        QTest::newRow("android, token in VoIP place")
            << UserSessionSnapshotProperties(ClientType::Android, "fcm", "fcm", QByteArray("\x00\xff", 2), false);
        QTest::newRow("non-ASCII tokens") << UserSessionSnapshotProperties(ClientType::Web, "änderung", "ß", {}, false);
    }

    void propertiesRoundTrip()
    {
        QFETCH(UserSessionSnapshotProperties, properties);
        const QByteArray bytes = properties.toByteArray();
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(bytes, &map));
        // The fallback passed to value() also selects the type asked for. Each fallback differs
        // from what the row stored, so a key that is missing or of another type fails here instead
        // of matching by chance.
        QCOMPARE(map.value(1, qint8(-1)), properties.clientType().intValue());
        QCOMPARE(map.value(2, QString("missing")), properties.clientDeviceToken());
        QCOMPARE(map.value(3, QString("missing")), properties.voIPDeviceToken());
        QCOMPARE(map.value(4, QByteArray("missing")), properties.pushNotificationEncryptionKey());
        // The fallback is the opposite of the expected bool: if true was stored, a missing key
        // would yield false.
        QCOMPARE(map.value(5, !properties.isClientSignedByProductionCertificate()),
                 properties.isClientSignedByProductionCertificate());
        // Capturing starts just before the read, which must log nothing, even for the default row
        // whose client type is Unknown.
        LogCapture capture;
        QCOMPARE(UserSessionSnapshotProperties::fromByteArray(bytes), properties);
        QCOMPARE(capture.lines().size(), 0);
    }

    void missingClientType()
    {
        ArgMap map;
        map.insert(2, QString("token"));
        map.insert(5, true);
        // With key 1 absent the reader converts its fallback -1, which is no client type: it logs
        // the number and ends with Unknown. Keys 2 and 5 are still taken over.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected intValue: -1");
        const UserSessionSnapshotProperties properties = UserSessionSnapshotProperties::fromByteArray(map.toByteArray());
        QCOMPARE(properties, UserSessionSnapshotProperties(ClientType::Unknown, "token", QString(), QByteArray(), true));
    }

    void keyOfAnotherType()
    {
        // An Int32 client type is not the Int8 the reader asks for: the default -1 stands in.
        ArgMap map;
        map.insert(1, qint32(5));
        // Bytes under a text key are not converted to text; the token stays empty, so the result
        // equals the defaults.
        map.insert(3, QByteArray("bytes, not text"));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected intValue: -1");
        QCOMPARE(UserSessionSnapshotProperties::fromByteArray(map.toByteArray()), UserSessionSnapshotProperties());
    }

    void unknownClientTypeNumber()
    {
        ArgMap map;
        // The type is right here and only the number is unknown, so the message names the stored
        // -100 and not the fallback -1.
        map.insert(1, qint8(-100));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected intValue: -100");
        QCOMPARE(UserSessionSnapshotProperties::fromByteArray(map.toByteArray()).clientType(), ClientType::Unknown);
    }

    void notAnArgMapGivesDefaultsSilently_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("\xff\x00\x01", 3);
        QTest::newRow("odd element count") << QByteArray::fromHex("040100");
    }

    void notAnArgMapGivesDefaultsSilently()
    {
        QFETCH(QByteArray, bytes);
        // An empty capture is the point of this test: unlike a map without a client type,
        // unreadable bytes must not produce the "Unexpected intValue" message.
        LogCapture capture;
        QCOMPARE(UserSessionSnapshotProperties::fromByteArray(bytes), UserSessionSnapshotProperties());
        QCOMPARE(capture.lines().size(), 0);
    }
};

KORVEL_TEST_CLASS(TestUserSessionSnapshot)
#include "tst_usersessionsnapshot.moc"
