// User sessions, their pool and the connection finder over a real server: change signals, the UDP
// key and its event to the newest binding, expiry on a test clock, the last connection's rule,
// the destructor, the pool's signal order and lookups, and the finder's audiences.

#include "ServerFixture.h"

#include <korvel_server_core/fan_out/AdminUserIdsCache.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionIntervals.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/UserSessionIdHash.h>
#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QSignalSpy>
#include <QTest>

using client_server_protocol::NetworkMessageType;
using client_server_protocol::UdpCryptKeyChangedEvent;

// QTest keeps column values in a QVariant, which needs ClientType registered as a metatype. The
// data rows wrap their values as ClientType(ClientType::Web) because the type streamed into a row
// must be exactly the column's type, not the inner enumerator's.
Q_DECLARE_METATYPE(ClientType)

namespace
{
// Current time of the test clock in milliseconds. It lives outside the tests because testNow()
// takes no argument and is handed over by address. Tests that use the clock set this to the real
// time before installing it, since the value left by an earlier test remains here.
qint64 s_testNow = 0;
qint64 testNow()
{
    return s_testNow;
}

// Every pool signal as "name:userId" in emission order.
class PoolRecorder : public QObject
{
public:
    // Passing this as the context of each connection ends it when the recorder is destroyed, so a
    // recorder may go before the pool does. Only signals emitted after construction are recorded,
    // which is why many tests build it after their setup.
    explicit PoolRecorder(UserSessionPool* pool)
    {
        // Builds one slot per signal. The name is captured as a bare pointer, which is fine for
        // the string literals passed below but would dangle for a temporary string. The user id is
        // read while the signal is being emitted, so the session need not exist later when the
        // lines are compared.
        const auto record = [this](const char* name) {
            return [this, name](UserSession* session) { lines << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(session->userId()); };
        };
        connect(pool, &UserSessionPool::userSessionCreated, this, record("created"));
        connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, record("dying"));
        connect(pool, &UserSessionPool::userSessionIdleStateChanged, this, record("idle"));
        connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this, record("intercom"));
        connect(pool, &UserSessionPool::userSessionClientSettingsChanged, this, record("settings"));
        connect(pool, &UserSessionPool::userSessionUdpCryptKeyChanged, this, record("udpKey"));
        connect(pool, &UserSessionPool::userSessionClientDeviceTokenChanged, this, record("deviceToken"));
        connect(pool, &UserSessionPool::userSessionVoIpDeviceTokenChanged, this, record("voIpToken"));
        connect(pool, &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged, this, record("pushKey"));
        connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this, record("lastConnection"));
    }
    // Tests compare this list whole, so an unexpected extra signal fails them just as a missing
    // one does. Clearing it starts a new stretch of recording.
    QStringList lines;
};

// A server with users 1 and 2 whose deadlines are read from the test clock, set to now.
std::unique_ptr<ServerFixture> usersOneAndTwoOnTheTestClock()
{
    // An invalid fixture is returned as well, with no users added, so the caller must check
    // isValid() before using it. The test clock is installed in either case.
    auto fixture = std::make_unique<ServerFixture>();
    if (fixture->isValid()) {
        for (qint64 userId : {1, 2})
            fixture->addUser(userId);
    }
    // The real time must be read before the clock is replaced. Afterwards now() would go through
    // testNow() and only give back the old s_testNow.
    s_testNow = GreenTimerContext::now();
    GreenTimerContext::setClock(&testNow);
    return fixture;
}

// Waits for the session's first UDP key, so later records start clean.
bool waitForFirstKey(UserSession* session)
{
    // The key is set from the event loop, so the wait has to spin it. False means that no key came
    // within 30 seconds. The session is held by a plain pointer and must stay alive for the whole
    // wait.
    return QTest::qWaitFor([session] { return !session->udpCryptKey().isEmpty(); }, 30000);
}
}

// Tests that need a server build their own, so users, sessions and connections do not carry over
// between rows. What does carry over is process-wide: the session intervals and the green timer
// clock, which cleanup() puts back.
class tst_UserSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also when a failed check
    // has returned early. Restoring here rather than at the end of each test keeps a failure from
    // leaking a short interval or a frozen clock into the next one. The test's local fixture is
    // already gone by then.
    void cleanup()
    {
        UserSessionIntervals::setForTesting(UserSessionIntervals());
        GreenTimerContext::setClock(nullptr);
    }

    // The setter number selects the case in the test's switch, so the two lists must be kept in
    // step. An empty poolSignal means that no signal at all is expected.
    void changeSignalsFireOnlyOnChange_data()
    {
        QTest::addColumn<int>("setter");
        QTest::addColumn<QString>("poolSignal");
        QTest::newRow("idle") << 0 << "idle:1";
        QTest::newRow("settings") << 1 << "settings:1";
        QTest::newRow("intercom summary") << 2 << "intercom:1";
        QTest::newRow("VoIP token") << 3 << "voIpToken:1";
        QTest::newRow("push key") << 4 << "pushKey:1";
        // A new session's summary is the empty one already.
        QTest::newRow("empty intercom summary") << 5 << "";
    }

    // Each setter is applied twice with equal values. The first call must give exactly one pool
    // signal and the second none, so a setter that emits without comparing would record two lines.
    void changeSignalsFireOnlyOnChange()
    {
        QFETCH(int, setter);
        QFETCH(QString, poolSignal);
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        UserSession* session = fixture.createSession(1, ClientType::Windows);
        // The first key arrives by itself and would add "udpKey:1" to the recorder, so it has to
        // be in before recording starts.
        QVERIFY(waitForFirstKey(session));
        PoolRecorder recorder(fixture.sessions());
        const auto apply = [&] {
            switch (setter) {
            case 0: session->setIdle(true); break;
            case 1: session->setUserSessionSettings(UserSessionSettings(true, false, true)); break;
            case 2: session->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({10}), {}, {}, {})); break;
            case 3: session->setVoIpDeviceToken(QStringLiteral("voip")); break;
            case 4: session->setPushNotificationEncryptionKey(QByteArray(32, 'k')); break;
            case 5: session->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, {}, {})); break;
            }
        };
        apply();
        apply();
        QCOMPARE(recorder.lines, poolSignal.isEmpty() ? QStringList() : QStringList{poolSignal});
    }

    void newSessionStartsAsCreated()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        // The session is created through the pool directly because this test needs to fix the id,
        // both tokens, the push key and the certificate flag. The id has 32 bytes, the same length
        // generateUserSessionId() is checked for below, and its hash has 16.
        const QByteArray id(32, 's');
        UserSession* session = fixture.sessions()->createUserSession(1, id, ClientType::Android, QStringLiteral("device"),
                                                                      QStringLiteral("voip"), QByteArray("key"), true);
        QCOMPARE(session->userSessionIdHash(), client_server_protocol::userSessionIdHash(id));
        QCOMPARE(session->userSessionIdHash().size(), 16);
        QVERIFY(session->userSessionSettings().isNull());
        QCOMPARE(session->userIntercomSummary(), UserIntercomSummary(1, {}, {}, {}, {}));
        QVERIFY(!session->isIdle());
        QVERIFY(session->isClientSignedByProductionCertificate());
        QCOMPARE(session->pushNotificationEncryptionKey(), QByteArray("key"));
        // An Android client's VoIP pushes go to its device token whatever was stored.
        session->setVoIpDeviceToken(QStringLiteral("other"));
        QCOMPARE(session->voIpDeviceToken(), QStringLiteral("device"));
        // The counterpart to the Android case: for iOS the same setter call does take effect, and
        // the token read back is the stored one rather than the device token.
        UserSession* ios = fixture.createSession(1, ClientType::iOS, QStringLiteral("device"));
        ios->setVoIpDeviceToken(QStringLiteral("other"));
        QCOMPARE(ios->voIpDeviceToken(), QStringLiteral("other"));
        // The event loop has not run since the session was created, so its first key cannot have
        // been set yet. A wait placed above this line would break the check.
        QVERIFY(session->udpCryptKey().isEmpty());
        // Unbound: no address.
        QCOMPARE(session->toUserSessionInfo().clientIpV4Address(), quint32(0));
        QCOMPARE(UserSession::generateUserSessionId().size(), 32);
    }

    void udpKeyComesNextTurnAndRotates()
    {
        UserSessionIntervals intervals;
        // The interval is shortened before the session exists, so that its rotation is already
        // scheduled with 100 ms and the test need not wait for the normal period.
        intervals.udpCryptKeyRotationMs = 100;
        UserSessionIntervals::setForTesting(intervals);
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        // Recording starts before the session is created, so that the list shows the order:
        // "created" within the call itself, then the key in a later turn of the event loop.
        PoolRecorder recorder(fixture.sessions());
        UserSession* session = fixture.createSession(1, ClientType::Windows);
        QVERIFY(session->udpCryptKey().isEmpty());
        QCOMPARE(recorder.lines, QStringList{"created:1"});
        QVERIFY(waitForFirstKey(session));
        QCOMPARE(recorder.lines, (QStringList{"created:1", "udpKey:1"}));
        // A copy of the first key, kept because the session replaces its own at the rotation.
        // Comparing with it shows that the second signal brought a different key and not just
        // another announcement.
        const QByteArray first = session->udpCryptKey();
        QCOMPARE(first.size(), 32);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.size(), 3, 30000);
        QCOMPARE(recorder.lines.last(), QStringLiteral("udpKey:1"));
        QCOMPARE(session->udpCryptKey().size(), 32);
        QVERIFY(session->udpCryptKey() != first);
    }

    // Rotations share one schedule, yet each session keeps its own: due when its deadline (start
    // + interval - 25 ms) lies strictly before the tick, and a session deleted leaves it.
    void udpKeyRotationsKeepEachSessionsStart()
    {
        UserSessionIntervals intervals;
        // With 1000 ms a key is due 975 ms after its start. The first session starts at 0 and is
        // due at 975, so it rotates on a tick at 976. The second starts at 400 and is due at 1375,
        // so it rotates at 1376.
        intervals.udpCryptKeyRotationMs = 1000;
        UserSessionIntervals::setForTesting(intervals);
        const auto fixture = usersOneAndTwoOnTheTestClock();
        QVERIFY(fixture->isValid());
        const qint64 start = s_testNow;
        QPointer<UserSession> first = fixture->createSession(1, ClientType::Windows);
        QVERIFY(waitForFirstKey(first));
        // Moving the clock before the second session is created gives it a start 400 ms after the
        // first. With equal starts the test could not tell one common deadline from a deadline per
        // session.
        s_testNow = start + 400;
        UserSession* second = fixture->createSession(2, ClientType::Windows);
        QVERIFY(waitForFirstKey(second));
        PoolRecorder recorder(fixture->sessions());
        // Offsets count from start, not from the previous step. Only deadlines follow the test
        // clock; the ticks that look at them run in real time, so the event loop is given 200 ms
        // after each jump.
        const auto advanceTo = [&](qint64 millis) {
            s_testNow = start + millis;
            QTest::qWait(200); // several ticks
        };
        advanceTo(975);
        QVERIFY(recorder.lines.isEmpty());
        advanceTo(976);
        QCOMPARE(recorder.lines, QStringList{"udpKey:1"});
        // The first session rotated at 976, so its next deadline is 1951 and it stays quiet here.
        // The second is exactly at its deadline of 1375, which is not yet strictly past.
        advanceTo(1375);
        QCOMPARE(recorder.lines, QStringList{"udpKey:1"});
        // Deleting the session records a "dying" line, so the list is cleared after the deletion
        // and not before it.
        delete first;
        recorder.lines.clear();
        advanceTo(1376);
        QCOMPARE(recorder.lines, QStringList{"udpKey:2"});
        // The deleted session would have been due at 976 + 975 = 1951. At 1952 a leftover entry
        // for it would therefore act, while the second session, rotated at 1376, is not due before
        // 2351.
        advanceTo(1952);
        QCOMPARE(recorder.lines, QStringList{"udpKey:2"});
        // 1376 + 975 = 2351, so 2352 is the first millisecond past the second session's next
        // deadline. The new deadline is counted from the rotation and not from the session's
        // creation.
        advanceTo(2352);
        QCOMPARE(recorder.lines, (QStringList{"udpKey:2", "udpKey:2"}));
    }

    void udpKeyEventGoesToTheNewestBindingOnly()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        auto older = fixture.connectClient();
        auto newer = fixture.connectClient();
        QVERIFY(older && newer);
        // Created and bound in one turn, as a login does: the first key is sent after the binding.
        UserSession* session = fixture.createSession(1, ClientType::Windows);
        // The order of the two calls is what the test depends on: the connection bound last counts
        // as the newest. Both must happen before the event loop runs again, or the key could be
        // sent while only the older one is bound.
        fixture.bind(*older, session);
        fixture.bind(*newer, session);
        const auto received = newer->readUntil(NetworkMessageType::UdpCryptKeyChangedEvent);
        QVERIFY(!received.isEmpty());
        QCOMPARE(received.last()->type(), NetworkMessageType(NetworkMessageType::UdpCryptKeyChangedEvent));
        QCOMPARE(static_cast<const UdpCryptKeyChangedEvent&>(*received.last()).udpCryptKey(), session->udpCryptKey());
        // The older connection is sent nothing at all: events go to a session's newest binding.
        QVERIFY(older->readUpToMarker().isEmpty());
        QCOMPARE(session->toUserSessionInfo().clientIpV4Address(), quint32(0x7f000001));
    }

    // A touchAtSec of -1 means that the session is not touched. Expiry is the last access plus the
    // timeout: 1700 + 1800 = 3500 seconds for the touched Web session and 600000 + 604800 =
    // 1204800 for iOS. Each expiring row also checks the second just before, where the session
    // must still be alive.
    void expiryMeasuresSilence_data()
    {
        QTest::addColumn<ClientType>("clientType");
        QTest::addColumn<qint64>("touchAtSec");
        QTest::addColumn<qint64>("aliveAtSec");
        QTest::addColumn<qint64>("expiredAtSec"); // -1: never
        QTest::newRow("Web untouched") << ClientType(ClientType::Web) << qint64(-1) << qint64(1799) << qint64(1800);
        QTest::newRow("Web touched at 1700") << ClientType(ClientType::Web) << qint64(1700) << qint64(3499) << qint64(3500);
        QTest::newRow("Android") << ClientType(ClientType::Android) << qint64(-1) << qint64(604799) << qint64(604800);
        QTest::newRow("iOS touched") << ClientType(ClientType::iOS) << qint64(600000) << qint64(1204799) << qint64(1204800);
        QTest::newRow("MacOS never") << ClientType(ClientType::MacOS) << qint64(-1) << qint64(10000000) << qint64(-1);
        QTest::newRow("Unknown never") << ClientType(ClientType::Unknown) << qint64(-1) << qint64(10000000) << qint64(-1);
    }

    void expiryMeasuresSilence()
    {
        QFETCH(ClientType, clientType);
        QFETCH(qint64, touchAtSec);
        QFETCH(qint64, aliveAtSec);
        QFETCH(qint64, expiredAtSec);
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        // Deadlines are read from this clock from here on; ticks still come every 50 ms.
        s_testNow = GreenTimerContext::now();
        // Kept apart from s_testNow, which moves, so that every step below is an absolute offset
        // from the session's creation.
        const qint64 start = s_testNow;
        GreenTimerContext::setClock(&testNow);
        // The QPointer becomes null when the session is deleted, and that is how the test observes
        // expiry. A plain pointer would dangle.
        QPointer<UserSession> session = fixture.createSession(1, clientType, QStringLiteral("device"));
        const auto advanceTo = [&](qint64 second) {
            s_testNow = start + second * 1000;
            QTest::qWait(200); // several ticks
        };
        LogCapture log;
        if (touchAtSec >= 0) {
            advanceTo(touchAtSec);
            // Checked before the pointer is used, because a session that expired too early would
            // make the touch a null dereference instead of a plain test failure.
            QVERIFY(session);
            session->expirer()->touch();
        }
        advanceTo(aliveAtSec);
        QVERIFY(session);
        // Rows without an expiry end here. They have already shown that the session survives
        // 10000000 seconds, far beyond both timeouts used in the other rows.
        if (expiredAtSec < 0)
            return;
        // Unlike advanceTo(), this sets the time without a fixed wait. The deletion takes further
        // turns of the event loop, so the pointer is polled until it becomes null.
        s_testNow = start + expiredAtSec * 1000;
        QTRY_VERIFY_WITH_TIMEOUT(!session, 30000);
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("The %1 client UserSession will be deleted because it has expired by timeout.")
                                                   .arg(clientType.name())));
    }

    // This test uses the real clock. The bounds are lower ones only, since the exact millisecond
    // at which the session notes the time cannot be known from outside.
    void touchRecordsTheTime()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        UserSession* session = fixture.createSession(1, ClientType::Web);
        QVERIFY(session->expirer()->lastAccessedByClientUtcMillis() >= before);
        // The pause puts beforeTouch after the creation time. Without it both could fall in the
        // same millisecond, and a touch that recorded nothing would still pass.
        QTest::qWait(5);
        const qint64 beforeTouch = QDateTime::currentMSecsSinceEpoch();
        session->expirer()->touch();
        QVERIFY(session->expirer()->lastAccessedByClientUtcMillis() >= beforeTouch);
    }

    // The manager is made at its first use, yet its quiet start is counted from the session's
    // creation: 41 frames waiting for confirmation lower a limit only once 2500 ms have passed.
    void videoQualityManagerMadeLateStartsAtCreation_data()
    {
        // The first use falls on either side of the 2500 ms. At 1000 ms the limit stays at 3, the
        // number of layers sent; at 3000 ms it has dropped to 2. If the start were counted from
        // the manager's own creation, both rows would give 3.
        QTest::addColumn<qint64>("firstUseAfterMs");
        QTest::addColumn<qint32>("limit");
        QTest::newRow("within the quiet start") << qint64(1000) << 3;
        QTest::newRow("after it") << qint64(3000) << 2;
    }

    void videoQualityManagerMadeLateStartsAtCreation()
    {
        QFETCH(qint64, firstUseAfterMs);
        QFETCH(qint32, limit);
        const auto fixture = usersOneAndTwoOnTheTestClock();
        QVERIFY(fixture->isValid());
        UserSession* receiver = fixture->createSession(1, ClientType::Windows);
        UserSession* sender = fixture->createSession(2, ClientType::Windows);
        // Only the clock moves between creating the sessions and the first request for the
        // manager, so the manager is created firstUseAfterMs after its session.
        s_testNow += firstUseAfterMs;
        SvcVideoQualityManager* manager = receiver->svcVideoQualityManager();
        // A second request must return the same manager. A new one on each call would lose the
        // pending frames and the sender statistics checked below.
        QCOMPARE(receiver->svcVideoQualityManager(), manager);
        const QList<SvcVideoFrameLayer> layers{SvcVideoFrameLayer(QSize(160, 120), 0, "a"),
                                               SvcVideoFrameLayer(QSize(320, 240), 1, "b"),
                                               SvcVideoFrameLayer(QSize(640, 480), 2, "c")};
        // The clock stands still during the loop, so all 41 frames fall on the same instant and
        // none is confirmed. The limit can then differ between the rows only through the time of
        // the first use.
        for (int i = 0; i < 41; ++i) {
            client_server_protocol::SvcVideoFrameEvent event;
            manager->processSvcVideoFrame(*sender, SvcVideoFrame(i, i == 0, layers, QSize(640, 480)), &event);
        }
        QCOMPARE(manager->pendingEventCount(), 40);
        // All frames came from one sender session, so there is exactly one entry and first() is
        // that sender's.
        QCOMPARE(manager->senderStats().size(), 1);
        QCOMPARE(manager->senderStats().first().layerLimit, limit);
    }

    void timeoutTable()
    {
        // The last two arguments are timeouts in seconds, the first for Web and the second for the
        // mobile clients. The results are in milliseconds: 1800 becomes 1800000.
        const KorvelServerConfig config(HostPort(), false, QString(), 1800, 604800);
        QCOMPARE(UserSessionExpirer::timeoutMillis(ClientType::Web, config), qint64(1800000));
        QCOMPARE(UserSessionExpirer::timeoutMillis(ClientType::Android, config), qint64(604800000));
        QCOMPARE(UserSessionExpirer::timeoutMillis(ClientType::iOS, config), qint64(604800000));
        // The types without a timeout give -1, which stands for no expiry and not for a duration.
        for (ClientType type : {ClientType::Unknown, ClientType::Windows, ClientType::MacOS, ClientType::LinuxDesktop})
            QCOMPARE(UserSessionExpirer::timeoutMillis(type, config), qint64(-1));
        // Formed in 64 bits.
        const KorvelServerConfig large(HostPort(), false, QString(), 2147483647, 2147483647);
        // 2147483647 * 1000 does not fit in 32 bits, where it would wrap to -1000 and look like a
        // negative timeout. The expected value is widened before the multiplication for the same
        // reason.
        QCOMPARE(UserSessionExpirer::timeoutMillis(ClientType::Web, large), qint64(2147483647) * 1000);
    }

    // A session is kept only if both conditions hold: the client is Android or iOS, and it has a
    // device token. The rows for Windows with a token and Android without one each fail just one
    // of them.
    void lastConnectionDecides_data()
    {
        QTest::addColumn<ClientType>("clientType");
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Windows") << ClientType(ClientType::Windows) << QString() << false;
        QTest::newRow("Web") << ClientType(ClientType::Web) << QString() << false;
        QTest::newRow("Windows with a token") << ClientType(ClientType::Windows) << QStringLiteral("t") << false;
        QTest::newRow("Android without token") << ClientType(ClientType::Android) << QString() << false;
        QTest::newRow("Android with token") << ClientType(ClientType::Android) << QStringLiteral("t") << true;
        QTest::newRow("iOS with token") << ClientType(ClientType::iOS) << QStringLiteral("t") << true;
    }

    void lastConnectionDecides()
    {
        QFETCH(ClientType, clientType);
        QFETCH(QString, deviceToken);
        QFETCH(bool, kept);
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        auto first = fixture.connectClient();
        auto second = fixture.connectClient();
        QVERIFY(first && second);
        QPointer<UserSession> session = fixture.createSession(1, clientType, deviceToken);
        fixture.bind(*first, session);
        fixture.bind(*second, session);
        QVERIFY(waitForFirstKey(session));
        // These three give the session a state that differs from a new one. Without them the
        // resets below would change nothing, emit nothing and prove nothing.
        session->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({10}), {}, {}, {}));
        session->setUserSessionSettings(UserSessionSettings(true, true, true));
        session->pingTimes().add(20);
        PoolRecorder recorder(fixture.sessions());
        LogCapture log;

        // One of two connections: nothing.
        QVERIFY(first->closeAndWait());
        // The session still has its second connection, so neither the announcement nor the resets
        // may happen yet.
        QVERIFY(recorder.lines.isEmpty());

        QVERIFY(second->closeAndWait());
        // The announcement comes before the resets, so a listener to it still finds the old
        // summary and settings. Only the first three lines are compared here because a deletion
        // may follow.
        QCOMPARE(recorder.lines.mid(0, 3), (QStringList{"lastConnection:1", "intercom:1", "settings:1"}));
        const QString line = QStringLiteral("The %1 client UserSession will be deleted because the last TcpConnection with the client was destroyed.")
                                 .arg(clientType.name());
        if (kept) {
            // The deletion would be posted already; one more turn shows it was not.
            QTest::qWait(50);
            // The kept session stays in the pool but is emptied: summary, settings and ping times
            // are back to those of a new session, and no further signal was recorded.
            QVERIFY(session);
            QCOMPARE(recorder.lines.size(), 3);
            QCOMPARE(session->userIntercomSummary(), UserIntercomSummary(1, {}, {}, {}, {}));
            QVERIFY(session->userSessionSettings().isNull());
            QVERIFY(session->pingTimes().isEmpty());
            QVERIFY(!log.texts().contains(line));
            QCOMPARE(fixture.sessions()->userSessionCount(), 1);
        } else {
            // Deferred: the session outlives the call that reported the last connection.
            QVERIFY(log.texts().contains(line));
            // The log line is already there while the deletion itself comes from the event loop,
            // hence the polling. From the fourth line on only "dying" may appear, so the
            // destructor does not announce the last connection or the resets again.
            QTRY_VERIFY_WITH_TIMEOUT(!session, 30000);
            QCOMPARE(recorder.lines.mid(3), QStringList{"dying:1"});
            QCOMPARE(fixture.sessions()->userSessionCount(), 0);
        }
    }

    void destructorDeletesItsConnectionsWithoutLastConnection()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        auto first = fixture.connectClient();
        auto second = fixture.connectClient();
        auto other = fixture.connectClient();
        QVERIFY(first && second && other);
        UserSession* session = fixture.createSession(1, ClientType::Windows);
        // A second session of the same user with its own connection. It shows that the destructor
        // removes only what belongs to the dying session and leaves the user's other entries
        // alone.
        UserSession* sibling = fixture.createSession(1, ClientType::Web);
        fixture.bind(*first, session);
        fixture.bind(*second, session);
        fixture.bind(*other, sibling);
        // Copied now because the lookups after the deletion still need them and the session can no
        // longer be asked.
        const QByteArray id = session->userSessionId();
        const QByteArray hash = session->userSessionIdHash();
        PoolRecorder recorder(fixture.sessions());
        bool foundWhileDying = false;
        // This runs inside the destructor, while the signal is emitted. The pool must still find
        // the session by id, by hash and by user at that moment, so that listeners can look it up
        // while they clean up.
        QObject::connect(fixture.sessions(), &UserSessionPool::userSessionIsAboutToBeDestroyed, fixture.sessions(),
                         [&](UserSession* dying) {
                             UserSessionPool* pool = fixture.sessions();
                             foundWhileDying = pool->findUserSession(id) == dying
                                               && pool->findUserSessionByUserSessionIdHash(hash) == dying
                                               && pool->userSessionsByUserId(1).contains(dying)
                                               && pool->userSessionsByUserId(1).contains(sibling);
                         });
        LogCapture log;
        delete session;
        QVERIFY(foundWhileDying);
        // Two bound connections went with the session, yet no "lastConnection" line appears. That
        // signal belongs to connections that end by themselves, not to those the session deletes.
        QCOMPARE(recorder.lines, QStringList{"dying:1"});
        QVERIFY(!first->connection && !second->connection);
        QVERIFY(other->connection);
        QVERIFY(!fixture.sessions()->findUserSession(id));
        QVERIFY(!fixture.sessions()->findUserSessionByUserSessionIdHash(hash));
        QCOMPARE(fixture.sessions()->userSessionsByUserId(1), QList<UserSession*>{sibling});
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("UserSession destroyed for user \"user1\" (Windows)")));
        // The clients see their sockets closed.
        QTRY_COMPARE_WITH_TIMEOUT(first->socket->state(), QAbstractSocket::UnconnectedState, 30000);
    }

    void poolAnnouncesAFindableSession()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        fixture.addUser(2);
        fixture.addUser(3);
        fixture.addRoom(10, {1, 2});
        fixture.addRoom(11, {1, 3});
        UserSessionPool* pool = fixture.sessions();
        bool findableWhenCreated = false;
        // Connected before the first session is created, and the result is checked straight after
        // that creation. A pool that emitted before filling any of its three lookups would leave
        // the flag false.
        QObject::connect(pool, &UserSessionPool::userSessionCreated, pool, [&](UserSession* session) {
            findableWhenCreated = pool->findUserSession(session->userSessionId()) == session
                                  && pool->findUserSessionByUserSessionIdHash(session->userSessionIdHash()) == session
                                  && pool->userSessionsByUserId(session->userId()).contains(session);
        });
        PoolRecorder recorder(pool);
        UserSession* a = fixture.createSession(1, ClientType::Windows);
        QVERIFY(findableWhenCreated);
        QCOMPARE(recorder.lines, QStringList{"created:1"});
        UserSession* b = fixture.createSession(1, ClientType::Web);
        UserSession* c = fixture.createSession(2, ClientType::MacOS);
        UserSession* d = fixture.createSession(3, ClientType::iOS, QStringLiteral("t"));
        QCOMPARE(pool->userSessionCount(), 4);
        // The sessions of one user come newest first, so b precedes a. The finder table below
        // relies on the same order when it expects C before B.
        QCOMPARE(pool->userSessionsByUserId(1), (QList<UserSession*>{b, a}));
        QCOMPARE(pool->userSessionsByUserId(9), QList<UserSession*>());
        // The pool follows the given ids as they stand, so the repeated 2 yields c twice. The
        // finder's byUserIds(), given the same ids, returns each connection once.
        QCOMPARE(pool->userSessionsByUserIds({2, 1, 2}), (QList<UserSession*>{c, b, a, c}));
        // User 1 is in both rooms but its sessions b and a appear once: the members are united
        // before their sessions are collected.
        QCOMPARE(pool->userSessionsByRoomIds({10, 11}), (QList<UserSession*>{b, a, c, d}));
        QCOMPARE(pool->userSessionsByRoomIds({99}), QList<UserSession*>());
        const QList<UserSession*> all = pool->allUserSessions();
        // Compared as sets, since the order of allUserSessions() is not something this test fixes.
        QCOMPARE(QSet<UserSession*>(all.cbegin(), all.cend()), (QSet<UserSession*>{a, b, c, d}));
        QVERIFY(!pool->findUserSession(QByteArray(32, 'x')));
        QVERIFY(!pool->findUserSessionByUserSessionIdHash(QByteArray(16, 'x')));
    }

    // The opposite of deleting a single session: when the server goes, its sessions and
    // connections are still destroyed, but the pool stays silent, so listeners are not called in
    // the middle of the teardown.
    void deletingThePoolEmitsNothing()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addUser(1);
        auto client = fixture.connectClient();
        QVERIFY(client);
        // An iOS session with a token and a live connection is one that would be kept, and
        // announced, if its connection closed normally. Here neither the announcement nor the
        // resets may be recorded.
        UserSession* session = fixture.createSession(1, ClientType::iOS, QStringLiteral("t"));
        fixture.createSession(1, ClientType::Web);
        fixture.bind(*client, session);
        QVERIFY(waitForFirstKey(session));
        auto recorder = std::make_unique<PoolRecorder>(fixture.sessions());
        QSignalSpy dying(session, &UserSession::isAboutToBeDestroyed);
        LogCapture log;
        fixture.deleteServer();
        QVERIFY(recorder->lines.isEmpty());
        QVERIFY(!client->connection);
        // Two log lines for two sessions show that both destructors ran, so the silence above does
        // not come from sessions left alive.
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("UserSession destroyed for user")).size(), 2);
    }

    void finderTable_data()
    {
        QTest::addColumn<QString>("finder");
        QTest::addColumn<qint64>("argument");
        QTest::addColumn<QStringList>("expected");
        // Users 1, 2, 3, 5, and 4 the administrator; rooms 10 {1, 2} and 11 {1, 3}; 5 in none.
        // Connections: A and B (newer) of user 1's older session, C of user 1's newer session,
        // D of user 2, E of user 4, F of user 5, G carrying an id the pool does not know; user 3's
        // session has none.
        QTest::newRow("session: newest binding") << "session" << qint64(0) << QStringList{"B"};
        // The id is carried by connection G, but the pool knows no session for it. The finder must
        // go by the pool and not match ids on the connections alone.
        QTest::newRow("session unknown to the pool") << "ghost" << qint64(0) << QStringList{};
        QTest::newRow("session without connection") << "unbound" << qint64(0) << QStringList{};
        QTest::newRow("user: newest session first") << "user" << qint64(1) << QStringList{"C", "B"};
        QTest::newRow("user without connection") << "user" << qint64(3) << QStringList{};
        // The ids given are 2, 1, 2. The result follows the first appearance of each, so D comes
        // before user 1's connections and is not repeated at the end.
        QTest::newRow("users: repeated id once") << "users" << qint64(0) << QStringList{"D", "C", "B"};
        QTest::newRow("room") << "room" << qint64(10) << QStringList{"C", "B", "D"};
        QTest::newRow("unknown room") << "room" << qint64(99) << QStringList{};
        QTest::newRow("mutual rooms") << "mutual" << qint64(3) << QStringList{"C", "B"};
        // The membership storage counts a user in no room as sharing one with itself.
        QTest::newRow("mutual rooms of a user in none") << "mutual" << qint64(5) << QStringList{"F"};
        // User 2 shares room 10 with user 1, and the administrator 4 is added. The merged ids 1,
        // 2, 4 are ascending, which gives C and B, then D, then E.
        QTest::newRow("mutual and admins") << "mutualAndAdmins" << qint64(2) << QStringList{"C", "B", "D", "E"};
        QTest::newRow("mutual and admins, user in none") << "mutualAndAdmins" << qint64(5) << QStringList{"E", "F"};
        // User 4 is found both as sharing with itself and as administrator. The merge drops the
        // equal id, so E is listed once.
        QTest::newRow("admin in no room") << "mutualAndAdmins" << qint64(4) << QStringList{"E"};
        QTest::newRow("all with session") << "all" << qint64(0) << QStringList{"B", "C", "D", "E", "F"};
        // User 2 is made an administrator first. The administrators are then 2 and 4, and merging
        // them with 5 gives D, E, F. An outdated administrator list would leave D out.
        QTest::newRow("admin flag changed") << "promoted" << qint64(5) << QStringList{"D", "E", "F"};
    }

    void finderTable()
    {
        QFETCH(QString, finder);
        QFETCH(qint64, argument);
        QFETCH(QStringList, expected);
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        for (qint64 userId : {1, 2, 3, 4, 5})
            fixture.addUser(userId, userId == 4);
        fixture.addRoom(10, {1, 2});
        fixture.addRoom(11, {1, 3});
        QHash<QString, std::shared_ptr<TestClient>> clients;
        for (const char* label : {"A", "B", "C", "D", "E", "F", "G"}) {
            clients.insert(label, fixture.connectClient());
            QVERIFY(clients.value(label));
        }
        UserSession* older = fixture.createSession(1, ClientType::Windows);
        UserSession* newer = fixture.createSession(1, ClientType::Web);
        fixture.createSession(3, ClientType::iOS, QStringLiteral("t"));
        fixture.bind(*clients["A"], older);
        fixture.bind(*clients["B"], older);
        fixture.bind(*clients["C"], newer);
        fixture.bind(*clients["D"], fixture.createSession(2, ClientType::LinuxDesktop));
        fixture.bind(*clients["E"], fixture.createSession(4, ClientType::Windows));
        fixture.bind(*clients["F"], fixture.createSession(5, ClientType::Windows));
        // The id is set on the connection directly, without a session behind it. Using bind()
        // would need a real session, and then G would no longer be unknown to the pool.
        clients["G"]->connection->setUserSessionId(QByteArray(32, 'g'));
        // Created after the session F is bound to, this is user 5's newest session but has no
        // connection. The rows expecting F thus also show that such a session is skipped and does
        // not hide the older one.
        UserSession* unbound = fixture.createSession(5, ClientType::MacOS);

        const TcpConnectionFinder find(fixture.server());
        // Read once before the change, so a stale cache would show.
        QCOMPARE(find.byMutualRoomsOfUserAndAdmins(5).size(), 2);
        TcpConnectionList found;
        if (finder == "session")
            found = find.byUserSessionId(older->userSessionId());
        else if (finder == "ghost")
            found = find.byUserSessionId(QByteArray(32, 'g'));
        else if (finder == "unbound")
            found = find.byUserSessionId(unbound->userSessionId());
        else if (finder == "user")
            found = find.byUserId(argument);
        else if (finder == "users")
            found = find.byUserIds({2, 1, 2});
        else if (finder == "room")
            found = find.byRoomId(argument);
        else if (finder == "mutual")
            found = find.byMutualRoomsOfUser(argument);
        else if (finder == "mutualAndAdmins")
            found = find.byMutualRoomsOfUserAndAdmins(argument);
        else if (finder == "all")
            found = find.allWithUserSession();
        else if (finder == "promoted") {
            // The change goes through the user engine, as a real one would, so whatever keeps the
            // administrator list is told of it. Changing only the local copy would have no effect.
            User user = fixture.engine()->userEngine()->findUserByUserId(2);
            user.setIsAdmin(true);
            fixture.engine()->userEngine()->updateUser(user);
            found = find.byMutualRoomsOfUserAndAdmins(argument);
        }
        QStringList labels;
        // Turns the connections back into labels in the order in which the finder returned them.
        // The hash has no fixed order, but each connection belongs to a single client, so the
        // inner loop adds at most one label per connection.
        for (TcpConnection* connection : found) {
            for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
                if (it.value()->connection == connection)
                    labels << it.key();
            }
        }
        // Only the set matters for this finder, so the labels are sorted before the comparison. In
        // the other rows the order is part of the expectation.
        if (finder == "all")
            labels.sort();
        QCOMPARE(labels, expected);
    }

    void mergeKeepsAscendingAndDistinct_data()
    {
        QTest::addColumn<QList<qint64>>("a");
        QTest::addColumn<QList<qint64>>("b");
        QTest::addColumn<QList<qint64>>("merged");
        QTest::newRow("both empty") << QList<qint64>{} << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("one empty") << QList<qint64>{1, 4} << QList<qint64>{} << QList<qint64>{1, 4};
        // Both heads are 3 after 1 and 2 are taken, so 3 is written once and both sides advance;
        // the same happens at 9. One list is then used up and the rest of the other, 10 and 11, is
        // appended.
        QTest::newRow("interleaved with equal heads") << QList<qint64>{1, 3, 5, 9} << QList<qint64>{2, 3, 9, 10, 11}
                                                      << QList<qint64>{1, 2, 3, 5, 9, 10, 11};
    }

    void mergeKeepsAscendingAndDistinct()
    {
        QFETCH(QList<qint64>, a);
        QFETCH(QList<qint64>, b);
        QFETCH(QList<qint64>, merged);
        // Both argument orders are checked, so that the leftover tail lies once in the second list
        // and once in the first.
        QCOMPARE(TcpConnectionFinder::mergeAscending(a, b), merged);
        QCOMPARE(TcpConnectionFinder::mergeAscending(b, a), merged);
    }
};

// The test class uses Q_OBJECT inside a source file, so its generated moc code has to be included
// here, after the class is fully defined.
KORVEL_TEST_CLASS(tst_UserSession)
#include "tst_usersession.moc"
