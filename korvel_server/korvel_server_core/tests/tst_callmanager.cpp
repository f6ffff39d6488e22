// Call signalling over real TLS clients: ringing every callee session (by push without a
// connection), acceptance, decline, cancel and hang-up with the events each side gets, the
// unanswered rule on a test clock, the refusal of a live call's id, an acceptance whose caller
// is gone, and log lines that name sessions by their id hash.

#include "SessionClient.h"

#include <korvel_server_core/calls/CallManager.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <push_notification_sender/CallPushNotification.h>

#include <client_server_protocol/src/UserSessionIdHash.h>
#include <qtaux_core/prime/GreenTimerContext.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QTest>

namespace
{
qint64 s_callClock = 0;
qint64 callTestNow()
{
    return s_callClock;
}
}

// Caller: user 1 with a desktop session. Callee: user 2 with two desktop sessions and an iOS
// session without a connection, whose VoIP token the fixture's push sender records.
class tst_CallManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_fixture;
    SessionClient m_caller;
    SessionClient m_desktop1;
    SessionClient m_desktop2;
    UserSession* m_mobile = nullptr;

    CallManager* calls() const { return m_fixture->server()->callManager(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        m_fixture->addUser(1);
        m_fixture->addUser(2);
        m_fixture->addRoom(5, {1, 2});
        m_caller = SessionClient::connect(*m_fixture, 1);
        m_desktop1 = SessionClient::connect(*m_fixture, 2);
        m_desktop2 = SessionClient::connect(*m_fixture, 2);
        QVERIFY(m_caller.client && m_desktop1.client && m_desktop2.client);
        m_mobile = m_fixture->createSession(2, ClientType::iOS, QStringLiteral("device-token"));
        m_mobile->setVoIpDeviceToken(QStringLiteral("voip-token"));
    }

    void cleanup()
    {
        m_caller = {};
        m_desktop1 = {};
        m_desktop2 = {};
        m_fixture.reset();
        GreenTimerContext::setClock(nullptr);
        CallManager::Intervals::setForTesting(CallManager::Intervals());
    }

    void acceptAndHangUp()
    {
        LogCapture log;
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        QCOMPARE(m_desktop1.next(1), QStringList{"IncomingCallEvent c1 room=5 caller=1"});
        QCOMPARE(m_desktop2.next(1), QStringList{"IncomingCallEvent c1 room=5 caller=1"});
        // The iOS session without a connection is rung by a call push to its VoIP token.
        QCOMPARE(m_fixture->pushes()->calls.size(), 1);
        const CallPushNotification push = m_fixture->pushes()->calls.first();
        QCOMPARE(push.clientType, ClientType::iOS);
        QCOMPARE(push.clientDeviceToken, QStringLiteral("voip-token"));
        QCOMPARE(push.callId, QByteArray("c1"));
        QCOMPARE(push.roomId, 5);
        QCOMPARE(push.callerUserId, 1);
        QCOMPARE(push.calleeUserId, 2);
        QCOMPARE(push.callerUserName, QStringLiteral("user1"));

        QVERIFY(calls()->acceptCall(m_desktop1.session, "c1"));
        QCOMPARE(m_caller.next(1), QStringList{"CallAcceptedEvent c1"});
        QCOMPARE(m_desktop2.next(1), QStringList{"CallEndedEvent c1 AnsweredElsewhere"});
        // The mobile session has no connection: only logged.
        QVERIFY(log.texts(QtWarningMsg).join('\n').contains("Unable to send CallEndedEvent (connection not found)"));
        QCOMPARE(m_desktop1.rest(), QStringList{});

        // Accepted already: true again, and nobody is told.
        QVERIFY(calls()->acceptCall(m_desktop2.session, "c1"));
        QCOMPARE(m_caller.rest(), QStringList{});

        calls()->endCall(m_caller.session, "c1");
        QCOMPARE(m_desktop1.next(1), QStringList{"CallEndedEvent c1 RemoteEnded"});
        calls()->endCall(m_desktop1.session, "c1");
        QCOMPARE(m_caller.rest(), QStringList{});
        QCOMPARE(m_desktop1.rest(), QStringList{});
        QCOMPARE(m_desktop2.rest(), QStringList{});

        // Sessions appear in the log by their public hash only.
        const QString lines = log.texts().join('\n');
        QVERIFY(lines.contains("Start call request received"));
        QVERIFY(lines.contains(QString::fromLatin1(m_desktop1.session->userSessionIdHash().toHex())));
        for (const SessionClient* party : {&m_caller, &m_desktop1, &m_desktop2})
            QVERIFY(!lines.contains(QString::fromLatin1(party->session->userSessionId().toHex())));
    }

    void declineAndCancel()
    {
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);
        calls()->endCall(m_desktop2.session, "c1");
        QCOMPARE(m_desktop1.next(1), QStringList{"CallEndedEvent c1 DeclinedElsewhere"});
        QCOMPARE(m_caller.next(1), QStringList{"CallEndedEvent c1 Declined"});
        QCOMPARE(m_desktop2.rest(), QStringList{});
        // Declined is ended: acceptance fails.
        QVERIFY(!calls()->acceptCall(m_desktop1.session, "c1"));

        // The caller's other session hears nothing of a cancel.
        SessionClient otherCaller = SessionClient::connect(*m_fixture, 1);
        QVERIFY(calls()->startCall(m_caller.session, "c2", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);
        calls()->endCall(m_caller.session, "c2");
        QCOMPARE(m_desktop1.next(1), QStringList{"CallEndedEvent c2 Canceled"});
        QCOMPARE(m_desktop2.next(1), QStringList{"CallEndedEvent c2 Canceled"});
        QCOMPARE(otherCaller.rest(), QStringList{});
        QCOMPARE(m_caller.rest(), QStringList{});
    }

    // Ringing at T + ring time still; the first tick after that ends it for both sides. The ring
    // time is scaled down: the test clock also drives the connections' silence limit.
    void unansweredAtTheFirstTickAfterTheRingTime()
    {
        CallManager::Intervals intervals;
        intervals.ringMs = 600;
        CallManager::Intervals::setForTesting(intervals);
        s_callClock = GreenTimerContext::now();
        GreenTimerContext::setClock(callTestNow);
        const qint64 started = s_callClock;
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);
        s_callClock = started + 600;
        calls()->onTimerTick();
        QCOMPARE(m_caller.rest(), QStringList{});
        QCOMPARE(m_desktop1.rest(), QStringList{});
        s_callClock = started + 601;
        calls()->onTimerTick();
        QCOMPARE(m_caller.next(1), QStringList{"CallEndedEvent c1 Unanswered"});
        QCOMPARE(m_desktop1.next(1), QStringList{"CallEndedEvent c1 Unanswered"});
        QCOMPARE(m_desktop2.next(1), QStringList{"CallEndedEvent c1 Unanswered"});
        // Gone from the list: nothing more to accept.
        QVERIFY(!calls()->acceptCall(m_desktop1.session, "c1"));
    }

    // Every later request names the call by id alone, so a second live call under it is refused
    // (the handler answers "No network connection to the callee"); once ended, the id is free.
    void liveCallIdIsRefused()
    {
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Call id already in use"));
        QVERIFY(!calls()->startCall(m_caller.session, "c1", 5, 2));
        QCOMPARE(m_desktop1.rest(), QStringList{});
        calls()->endCall(m_caller.session, "c1");
        m_desktop1.next(1);
        m_desktop2.next(1);
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        QCOMPARE(m_desktop1.next(1), QStringList{"IncomingCallEvent c1 room=5 caller=1"});
        m_desktop2.next(1);
        QVERIFY(calls()->acceptCall(m_desktop2.session, "c1"));
        QCOMPARE(m_caller.next(1), QStringList{"CallAcceptedEvent c1"});
    }

    // A call id reaches whoever learns it, so the id alone gives nothing: only the callee accepts
    // and only a party ends. Once answered, the call is between the caller's session and the
    // answering one; a late decline from the callee's other device leaves it standing.
    void onlyThePartiesAcceptOrEndACall()
    {
        m_fixture->addUser(3);
        SessionClient stranger = SessionClient::connect(*m_fixture, 3);
        SessionClient otherCaller = SessionClient::connect(*m_fixture, 1);
        QVERIFY(stranger.client && otherCaller.client);
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);

        QVERIFY(!calls()->acceptCall(stranger.session, "c1"));
        QVERIFY(!calls()->acceptCall(m_caller.session, "c1"));
        QVERIFY(!calls()->acceptCall(otherCaller.session, "c1"));
        calls()->endCall(stranger.session, "c1");
        QCOMPARE(m_caller.rest(), QStringList{});
        QCOMPARE(m_desktop1.rest(), QStringList{});
        QCOMPARE(m_desktop2.rest(), QStringList{});

        // Still ringing: the callee answers.
        QVERIFY(calls()->acceptCall(m_desktop1.session, "c1"));
        QCOMPARE(m_caller.next(1), QStringList{"CallAcceptedEvent c1"});
        QCOMPARE(m_desktop2.next(1), QStringList{"CallEndedEvent c1 AnsweredElsewhere"});

        // Neither the callee's other device nor the caller's other session ends it, nor a stranger.
        calls()->endCall(m_desktop2.session, "c1");
        calls()->endCall(otherCaller.session, "c1");
        calls()->endCall(stranger.session, "c1");
        QCOMPARE(m_caller.rest(), QStringList{});
        QCOMPARE(m_desktop1.rest(), QStringList{});

        calls()->endCall(m_desktop1.session, "c1");
        QCOMPARE(m_caller.next(1), QStringList{"CallEndedEvent c1 RemoteEnded"});
        QCOMPARE(m_desktop2.rest(), QStringList{});
        QCOMPARE(otherCaller.rest(), QStringList{});
        QCOMPARE(stranger.rest(), QStringList{});
    }

    // Sessions without a connection are reached by push only with a token for calls: Android
    // uses its device token, iOS its VoIP token.
    void calleesWithoutConnectionAreReachedByPush()
    {
        m_fixture->addUser(3);
        m_fixture->createSession(3, ClientType::Android);
        m_fixture->createSession(3, ClientType::iOS, QStringLiteral("device-token"));
        QVERIFY(!calls()->startCall(m_caller.session, "c1", 5, 3));
        QVERIFY(!calls()->acceptCall(m_desktop1.session, "c1"));
        QVERIFY(m_fixture->pushes()->calls.isEmpty());

        m_fixture->createSession(3, ClientType::Android, QStringLiteral("android-token"));
        QVERIFY(calls()->startCall(m_caller.session, "c2", 5, 3));
        QCOMPARE(m_fixture->pushes()->calls.size(), 1);
        QCOMPARE(m_fixture->pushes()->calls.first().clientType, ClientType::Android);
        QCOMPARE(m_fixture->pushes()->calls.first().clientDeviceToken, QStringLiteral("android-token"));
    }

    // The caller's connection is gone when a callee answers: the call ends, and the callee's
    // other devices stop ringing.
    void acceptanceWhoseCallerIsGone()
    {
        QVERIFY(calls()->startCall(m_caller.session, "c1", 5, 2));
        m_desktop1.next(1);
        m_desktop2.next(1);
        QVERIFY(m_caller.client->closeAndWait());
        QVERIFY(!calls()->acceptCall(m_desktop1.session, "c1"));
        QCOMPARE(m_desktop2.next(1), QStringList{"CallEndedEvent c1 Canceled"});
        QCOMPARE(m_desktop1.rest(), QStringList{});
        QVERIFY(!calls()->acceptCall(m_desktop2.session, "c1"));
    }
};

KORVEL_TEST_CLASS(tst_CallManager)
#include "tst_callmanager.moc"
