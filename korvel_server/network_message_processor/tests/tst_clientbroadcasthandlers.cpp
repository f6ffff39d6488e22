// The client broadcast handlers over real TLS clients, given the sender's session as the
// processor gives it: who receives each relayed message, the refusals, the withdrawal of
// remote-control grants with a screen share, and the SVC confirmation reaching its manager.

#include <test_support/TestMain.h>

#include "SessionClient.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>

#include <network_message_processor/impl/ClientBroadcastHandlers.h>

#include <korvel_server_core/sessions/RemoteControlAccessKeeper.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/UserSessionSettings.h>

#include <QTest>

using namespace client_server_protocol;
using network_message_processor_impl::handleClientBroadcast;

// Room 5 holds users 1 and 2; user 3 is in no room. User 1 sends from session a1 and has a
// second session a2; user 2 has session b and a client bound without a handshake.
class tst_ClientBroadcastHandlers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_fixture;
    SessionClient m_a1;
    SessionClient m_a2;
    SessionClient m_b;
    SessionClient m_c;
    std::unique_ptr<TestClient> m_noHandshake;

    bool send(const NetworkMessage& message, SessionClient& from)
    {
        return handleClientBroadcast(message, m_fixture->server(), from.session, from.client->connection);
    }

    // What every party received, in a fixed order of parties.
    QStringList everyoneGot()
    {
        QStringList all;
        for (auto [name, party] : {std::pair{"a1", &m_a1}, {"a2", &m_a2}, {"b", &m_b}, {"c", &m_c}}) {
            for (const QString& text : party->rest())
                all.append(QStringLiteral("%1: %2").arg(QLatin1String(name), text));
        }
        SessionClient bare;
        bare.client = std::move(m_noHandshake);
        for (const QString& text : bare.rest())
            all.append(QStringLiteral("no handshake: %1").arg(text));
        m_noHandshake = std::move(bare.client);
        return all;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        for (qint64 userId : {1, 2, 3})
            m_fixture->addUser(userId);
        m_fixture->addRoom(5, {1, 2});
        m_a1 = SessionClient::connect(*m_fixture, 1);
        m_a2 = SessionClient::connect(*m_fixture, 1);
        m_b = SessionClient::connect(*m_fixture, 2);
        m_c = SessionClient::connect(*m_fixture, 3);
        QVERIFY(m_a1.client && m_a2.client && m_b.client && m_c.client);
        m_noHandshake = m_fixture->connectClient(false);
        QVERIFY(m_noHandshake);
        m_fixture->bind(*m_noHandshake, m_fixture->createSession(2, ClientType::Windows));
        // Its session's first UDP key is sent to it regardless.
        QCOMPARE(m_noHandshake->read(1).size(), 1);
    }

    void cleanup()
    {
        for (SessionClient* party : {&m_a1, &m_a2, &m_b, &m_c})
            *party = {};
        m_noHandshake.reset();
        m_fixture.reset();
    }

    void typingNeverEchoesToTheSendingSession()
    {
        QVERIFY(send(TypingStateBroadcast(1, 5, true, -1), m_a1));
        QCOMPARE(everyoneGot(), (QStringList{"a2: TypingStateBroadcast user=1 room=5 typing",
                                             "b: TypingStateBroadcast user=1 room=5 typing"}));
        // On behalf of another user: nothing.
        QVERIFY(send(TypingStateBroadcast(2, 5, false, 42), m_a1));
        QCOMPARE(everyoneGot(), QStringList{});
    }

    void cameraSnapshotsReachEveryoneSharingARoom()
    {
        QVERIFY(send(CameraSnapshotBroadcast(1, "jpeg"), m_a1));
        QCOMPARE(everyoneGot(), (QStringList{"a1: CameraSnapshotBroadcast", "a2: CameraSnapshotBroadcast",
                                             "b: CameraSnapshotBroadcast"}));
        // A user in no room reaches nobody, not even itself.
        QVERIFY(send(CameraSnapshotBroadcast(3, "jpeg"), m_c));
        QEXPECT_FAIL("", "UserToRoomRelationEngine::userIdsByMutualRooms names a user who is in no room", Continue);
        QCOMPARE(everyoneGot(), QStringList{});
        QVERIFY(send(CameraSnapshotBroadcast(2, "jpeg"), m_a1));
        QCOMPARE(everyoneGot(), QStringList{"a1: ServerErrorEvent"});
    }

    void screenSharingFinishedWithdrawsGrantsAndEchoesOnlyWhenAsked()
    {
        m_a1.session->remoteControlAccessKeeper()->setRemoteControlEnabled(5, {2});
        QCOMPARE(everyoneGot(), QStringList{"b: RemoteControlEnabledEvent allower=1 room=5 {2}"});
        QVERIFY(send(NotifyScreenSharingFinishedCommand(5), m_a1));
        QCOMPARE(everyoneGot(), (QStringList{"a2: ScreenSharingFinishedEvent room=5 publisher=1",
                                             "b: RemoteControlEnabledEvent allower=1 room=5 {}",
                                             "b: ScreenSharingFinishedEvent room=5 publisher=1"}));
        QVERIFY(!m_a1.session->remoteControlAccessKeeper()->isAccessGranted(2, 5));

        m_a1.session->setUserSessionSettings(UserSessionSettings(false, true, false));
        QVERIFY(send(NotifyScreenSharingFinishedCommand(5), m_a1));
        QCOMPARE(everyoneGot(), (QStringList{"a1: ScreenSharingFinishedEvent room=5 publisher=1",
                                             "a2: ScreenSharingFinishedEvent room=5 publisher=1",
                                             "b: ScreenSharingFinishedEvent room=5 publisher=1"}));
    }

    // User 2 has two handshaken sessions; only b granted user 1 control in room 5.
    void remoteInputReachesOnlyTheGrantingSession()
    {
        SessionClient b2 = SessionClient::connect(*m_fixture, 2);
        QVERIFY(b2.client);
        m_b.session->remoteControlAccessKeeper()->setRemoteControlEnabled(5, {1});
        QCOMPARE(everyoneGot(), (QStringList{"a1: RemoteControlEnabledEvent allower=2 room=5 {1}",
                                             "a2: RemoteControlEnabledEvent allower=2 room=5 {1}"}));
        QVERIFY(send(RemoteUserInputEvent(5, 1, 2, "click"), m_a1));
        QCOMPARE(everyoneGot(), QStringList{"b: RemoteUserInputEvent"});
        QCOMPARE(b2.rest(), QStringList{});
        // Another room, or on behalf of another master: nobody.
        QVERIFY(send(RemoteUserInputEvent(6, 1, 2, "click"), m_a1));
        QVERIFY(send(RemoteUserInputEvent(5, 3, 2, "click"), m_a1));
        QCOMPARE(everyoneGot(), QStringList{});
        QCOMPARE(b2.rest(), QStringList{});
    }

    void checksumProgressReachesTheAttachmentsRoom()
    {
        const qint64 messageId = m_fixture->engine()->textMessageEngine()->createTextMessage(
            2, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("file"), {});
        const Attachment attachment =
            m_fixture->engine()->attachmentEngine()->createAttachment(messageId, QStringLiteral("a.bin"), 10);
        QVERIFY(!attachment.isNull());
        everyoneGot(); // whatever the creation itself announced
        QVERIFY(send(AttachmentChecksumCalculationProgressBroadcast(attachment.attachmentId(), 4), m_b));
        QCOMPARE(everyoneGot(), (QStringList{"a1: AttachmentChecksumCalculationProgressBroadcast",
                                             "a2: AttachmentChecksumCalculationProgressBroadcast",
                                             "b: AttachmentChecksumCalculationProgressBroadcast"}));
        QTest::ignoreMessage(QtCriticalMsg, "Attachment not fount by attachmentId= 777");
        QVERIFY(send(AttachmentChecksumCalculationProgressBroadcast(777, 4), m_b));
        QCOMPARE(everyoneGot(), QStringList{});
    }

    void svcConfirmationReachesTheSendersQualityManager()
    {
        SvcVideoFrameEvent event;
        m_a1.session->svcVideoQualityManager()->processSvcVideoFrame(*m_b.session, SvcVideoFrame(1, true, {}, {}),
                                                                     &event);
        QCOMPARE(m_a1.session->svcVideoQualityManager()->pendingEventCount(), 1);
        QVERIFY(send(SvcVideoFrameEventConfirmationCommand(event.svcVideoFrameEventId(), 1000), m_a1));
        QCOMPARE(m_a1.session->svcVideoQualityManager()->pendingEventCount(), 0);
        QCOMPARE(everyoneGot(), QStringList{});
    }

    // Through the processor, as clients send them: a granted broadcast is relayed, a denied one
    // (typing in a room the user is not in) answered with a ServerErrorEvent.
    void clientsReachTheHandlersThroughTheProcessor()
    {
        // Its parent deletes the processor's implementation too.
        QObject parent;
        auto* processor = new NetworkMessageProcessor(m_fixture->server(), &parent);
        connect(m_fixture->server(), &KorvelServer::networkMessage, processor,
                &NetworkMessageProcessor::onNetworkMessage);
        m_a1.client->socket->write(frameOf(TypingStateBroadcast(1, 5, true, -1)));
        QCOMPARE(m_b.next(1), QStringList{"TypingStateBroadcast user=1 room=5 typing"});
        m_a1.client->socket->write(frameOf(TypingStateBroadcast(1, 6, true, -1)));
        QCOMPARE(m_a1.next(1), QStringList{"ServerErrorEvent"});
        m_a1.client->socket->write(frameOf(NotifyScreenSharingFinishedCommand(5)));
        QCOMPARE(m_b.next(1), QStringList{"ScreenSharingFinishedEvent room=5 publisher=1"});
        QCOMPARE(everyoneGot(), (QStringList{"a2: TypingStateBroadcast user=1 room=5 typing",
                                             "a2: ScreenSharingFinishedEvent room=5 publisher=1"}));
    }

    // What the processor case above relies on: a client's own first frame is never left for a
    // processor attached after connecting to answer (and so handshake a client meant to stay without).
    void aClientsFirstFrameIsDispatchedWhenItIsConnected()
    {
        int dispatched = 0;
        QObject listener;
        connect(m_fixture->server(), &KorvelServer::networkMessage, &listener, [&dispatched] { ++dispatched; });
        const std::unique_ptr<TestClient> client = m_fixture->connectClient(false);
        QVERIFY(client);
        QCOMPARE(dispatched, 1);
    }

    void otherMessagesAreNotBroadcasts() { QVERIFY(!send(SvcVideoFrameEvent(), m_a1)); }
};

KORVEL_TEST_CLASS(tst_ClientBroadcastHandlers)
#include "tst_clientbroadcasthandlers.moc"
