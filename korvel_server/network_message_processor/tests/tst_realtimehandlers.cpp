// The real-time and session handlers through the real factory on a real server and engine, with
// real TLS clients on 127.0.0.1 bound to sessions: logout and the session's push tokens, intercom
// choices, nudges to members only (events, recorded pushes, and one FCM request at the push
// tests' loopback fake through the real push service), screen frames and key-frame requests,
// calls through the call manager, camera frames with and without echo and the 40-frame limit,
// remote control grants, and the test mail against Debian's aiosmtpd (STARTTLS with AUTH and
// SMTPS, the test CA trusted as a company would trust its own), a silent mail server and a mail
// the client refuses.

#include <test_support/TestMain.h>

#include "HandlerFixture.h"

#include <network_message_processor/impl/SendTestEmailRequestHandler.h>

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserSessionSettings.h>
#include <qtaux_network/CaCertificateLoader.h>
#include <tcp_connection/TcpConnection.h>

#include <push_notification_sender/PushNotificationSettings.h>

#include <test_support/LogCapture.h>
#include <test_support/TestCertificates.h>

#include "PushTestPeers.h"
#include "SmtpPeer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

using namespace client_server_protocol;
using network_message_processor_impl::SendTestEmailRequestHandler;

namespace
{
// The SMTP peer is started with this pair and setSmtp() stores the same pair in the server's
// options, so a login fails only where a test passes another password.
const QString kSmtpUser = QStringLiteral("mailer");
const QString kSmtpPassword = QStringLiteral("mail secret");

// A user's client: its session and the TLS client bound to it.
struct Device
{
    // Not owned. The session is deleted at logout and this pointer then dangles, so a test that
    // logs out must copy what it needs first.
    UserSession* session = nullptr;
    // Stays null when the connection could not be made; device() then skips the binding.
    std::unique_ptr<TestClient> client;

    // Everything the server sent this client since the last call, of the given type: a marker
    // sent last on the same connection closes the read, so "nothing" is a real answer.
    template <typename T>
    QList<QSharedPointer<T>> received()
    {
        // A static local in a template exists once per T, so each message type counts from 900000
        // on its own and two types can both use 900001. That does no harm, because a call that
        // ends normally has already consumed its own marker.
        static int marker = 900000;
        const int id = ++marker;
        // Sent from the server's end of the connection, hence behind whatever a handler has
        // already sent there. The client's end reads it back below.
        client->connection->sendToClient(PingResponse(id, 0, 0));
        QList<QSharedPointer<T>> found;
        for (;;) {
            // A read may bring several messages; what follows the marker stays for the next call.
            if (pending.isEmpty())
                pending = client->read(1);
            // An empty read ends the loop with what was found so far, so a lost marker gives a
            // warning instead of an endless wait.
            if (pending.isEmpty()) {
                qWarning() << "the marker never came";
                return found;
            }
            const QSharedPointer<NetworkMessage> message = pending.takeFirst();
            if (!message)
                continue;
            // Checked before the type filter, so the marker is not counted as a result. The id is
            // compared too, so another PingResponse does not end the read early.
            if (message->type() == NetworkMessageType::PingResponse && static_cast<const PingResponse&>(*message).requestId() == id)
                return found;
            // Messages of other types are dropped here, not kept for later. After
            // received<NudgeEvent>(), a different event that arrived before the marker can no
            // longer be asked for.
            if (message->type() == T().type())
                found << message.template staticCast<T>();
        }
    }

    QList<QSharedPointer<NetworkMessage>> pending;
};

// A frame of three layers, its bytes marked by the sequence number.
SvcVideoFrame frame(qint32 sequenceNumber)
{
    QList<SvcVideoFrameLayer> layers;
    // The layers are 160x90, 320x180 and 640x360, the last matching the full size passed below.
    // For sequence number 1 their bytes are "10", "11" and "12", so a mixed-up layer or frame
    // shows in a comparison.
    for (int layer = 0; layer < 3; ++layer)
        layers.append(SvcVideoFrameLayer(QSize(160 << layer, 90 << layer), layer, QByteArray::number(sequenceNumber * 10 + layer)));
    return SvcVideoFrame(sequenceNumber, sequenceNumber == 1, layers, QSize(640, 360));
}

// Reads through received(), so it also empties the device: a second call reports only calls that
// ended after the first one.
QList<CallEndReason> endReasons(Device& device)
{
    QList<CallEndReason> reasons;
    for (const auto& event : device.received<CallEndedEvent>())
        reasons << event->reason();
    return reasons;
}

// The real push service, aimed at the loopback FCM fake.
PushNotificationSettings s_pushSettings;
// A plain function cannot capture anything, so the settings reach it through s_pushSettings. They
// have to be filled in before a server is started with this factory.
PushNotificationSender* loopbackPushSender(Engine* engine, QObject* parent)
{
    return PushNotificationSender::create(engine, s_pushSettings, parent);
}

// The cast is unchecked: the caller must know the response is not null and is of type T.
template <typename T>
const T& responseAs(const std::unique_ptr<Response>& response)
{
    return static_cast<const T&>(*response);
}
} // namespace

// Handlers are driven through run(), which names the acting user and session, and what they send
// out is read from the TLS clients with received(). Server, users and room are new for each test
// and each data row, while the certificates and the SMTP peer are made once and shared. The class
// is declared in a .cpp file, so the .moc include at the end is needed.
class tst_RealtimeHandlers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_outDir;
    // Serves both the SMTP peer and the FCM fake. Its CA is registered once in initTestCase(),
    // which lets the server's own TLS clients accept either of them.
    TestCertificates m_trusted;
    SmtpPeer m_peer;
    // Created in init() and destroyed in cleanup(), so nothing a test changes in the engine or the
    // sessions reaches the next one.
    std::unique_ptr<HandlerFixture> m_fixture;

    // A session of the user with a connected, handshaken client bound to it.
    Device device(qint64 userId, ClientType clientType = ClientType::LinuxDesktop, const QString& deviceToken = {})
    {
        // Each call makes a new session, so two calls with the same user id give two devices of
        // one user. Several tests rely on that to tell a session from its user.
        Device d;
        d.client = m_fixture->connectClient();
        d.session = m_fixture->createSession(userId, clientType, deviceToken);
        if (d.client)
            m_fixture->bind(*d.client, d.session);
        return d;
    }

    // Reads the ids from the session, so it must still be alive. For an ended or invented session,
    // call the fixture's run() with explicit ids instead.
    std::unique_ptr<Response> run(const Request& request, const Device& from)
    {
        return m_fixture->run(request, from.session->userId(), from.session->userSessionId());
    }

    // Writes the options into the engine of the current fixture, so they have to be set again in
    // each test that sends mail.
    void setSmtp(quint16 port, bool smtps, const QString& password = kSmtpPassword)
    {
        m_fixture->engine()->serverPropertyEngine()->setSmtpServerOptions(
            SmtpServerOptions(QStringLiteral("127.0.0.1"), port, kSmtpUser, password, QStringLiteral("noreply@korvel.test"),
                              QStringLiteral("Korvel"), smtps, false));
    }
    // An overload of the test slot testMail(), kept outside the slots so that Qt Test does not run
    // it. It returns the handler's error text, which is empty on success. The texts in angle
    // brackets mark the two cases where there is no such text to return, and they cannot be
    // mistaken for a mail failure, which arrives in a response without a ResponseError.
    QString testMail(const QString& recipient)
    {
        const auto response = m_fixture->run(SendTestEmailRequest(7, recipient), 1, "session");
        if (!response)
            return QStringLiteral("<no answer>");
        if (response->error() != ResponseError())
            return QStringLiteral("<error response>");
        return responseAs<SendTestEmailResponse>(response).errorText();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_outDir = m_dir.filePath(QStringLiteral("received"));
        QVERIFY(QDir().mkpath(m_outDir));
        QVERIFY(m_trusted.make(m_dir.filePath(QStringLiteral("trusted"))));
        // Needed only while the peer starts, so they are locals; their files stay in m_dir for as
        // long as the class lives.
        TestCertificates unknown, other;
        QVERIFY(unknown.make(m_dir.filePath(QStringLiteral("unknown"))));
        QVERIFY(other.make(m_dir.filePath(QStringLiteral("other")), {QStringLiteral("other.korvel.test")}));
        // Only this CA is registered. The one made under "unknown" is left out on purpose, as its
        // name says.
        CaCertificateLoader::loadExtraCaCertificates({m_trusted.caCertificateFile()});
        QVERIFY(m_peer.start(m_outDir, m_trusted, unknown, other, kSmtpUser, kSmtpPassword));
    }
    void cleanupTestCase()
    {
        m_peer.stop();
    }
    // Qt Test calls this before each test and before each data row, so both rows of an echo test
    // start with fresh sessions.
    void init()
    {
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        for (qint64 userId = 1; userId <= 4; ++userId)
            m_fixture->addUser(userId);
        // Users 1 to 3 are members, 4 is not.
        m_fixture->addRoom(10, {1, 2, 3});
        // The timeout is static and outlives the fixture. Without this line the 500 ms of the
        // silent server test would also apply to mail tests that run after it.
        SendTestEmailRequestHandler::setTimeoutForTesting(SendTestEmailRequestHandler::DefaultTimeoutMs);
    }
    // Runs after the test function has returned, so the Device locals and their clients are gone
    // before the server is.
    void cleanup() { m_fixture.reset(); }

    void pushTokensAreStoredInTheSession()
    {
        Device phone = device(2, ClientType::iOS, QStringLiteral("device-token"));
        // The spies are attached before the first request so that the first store is counted.
        // After two rounds with equal values, a count of 1 means that the first round signalled
        // and the second did not.
        QSignalSpy voIp(phone.session, &UserSession::voIpDeviceTokenChanged);
        QSignalSpy key(phone.session, &UserSession::pushNotificationEncryptionKeyChanged);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(run(SetVoIPDeviceTokenRequest(1, QStringLiteral("voip-token")), phone)->error(), ResponseError());
            QCOMPARE(run(SetPushNotificationEncryptionKeyRequest(2, QByteArray(32, 'k')), phone)->error(), ResponseError());
        }
        QCOMPARE(phone.session->voIpDeviceToken(), QStringLiteral("voip-token"));
        QCOMPARE(phone.session->pushNotificationEncryptionKey(), QByteArray(32, 'k'));
        // The same value again is no change.
        QCOMPARE(voIp.count(), 1);
        QCOMPARE(key.count(), 1);
    }

    void logoutAnswersThenEndsTheSession()
    {
        Device desk = device(2);
        // Becomes null when the session object is destroyed, which makes the deletion visible
        // without touching the dead pointer in desk.
        QPointer<UserSession> session(desk.session);
        // A copy, because the late requests at the end need the id after the session has been
        // deleted.
        const QByteArray sessionId = desk.session->userSessionId();
        const auto response = run(LogoutRequest(3), desk);
        QVERIFY(response);
        QCOMPARE(response->error(), ResponseError());
        // Answered while the session still stood; it goes on a later turn, and its connection with it.
        QTRY_VERIFY(!session);
        QVERIFY(!m_fixture->sessions()->findUserSession(sessionId));
        // With the connection gone, received() can no longer be used on this device, as it sends
        // its marker through that connection.
        QTRY_VERIFY(!desk.client->connection);

        // Requests of a session that has gone change nothing and answer no error.
        QCOMPARE(m_fixture->run(LogoutRequest(4), 2, sessionId)->error(), ResponseError());
        QCOMPARE(m_fixture->run(SetVoIPDeviceTokenRequest(5, QStringLiteral("t")), 2, sessionId)->error(), ResponseError());
        QCOMPARE(m_fixture->run(SetPushNotificationEncryptionKeyRequest(6, "k"), 2, sessionId)->error(), ResponseError());
    }

    // The four sets are, in order: receive audio from, stream audio to, receive camera from,
    // stream camera to. Room 99 is dropped from each, so {99, 10} is stored as {10} and {99} as an
    // empty set, and the request still succeeds instead of being refused for the bad id.
    void intercomChoicesKeepOnlyPermittedRooms()
    {
        Device desk = device(2);
        QSignalSpy changed(desk.session, &UserSession::userIntercomSummaryChanged);
        // Room 99 does not exist, so no direction is permitted there; the ids come unsorted.
        const auto response = run(SetUserIntercomSummaryRequest(12, FlatSet<qint64>{99, 10}, FlatSet<qint64>{10},
                                                                FlatSet<qint64>{99}, FlatSet<qint64>{10, 99}),
                                  desk);
        QCOMPARE(response->error(), ResponseError());
        const UserIntercomSummary& stored = desk.session->userIntercomSummary();
        QCOMPARE(stored.userId(), 2);
        QCOMPARE(stored.peersToReceiveAudioFrom().roomIds(), QList<qint64>{10});
        QCOMPARE(stored.peersToStreamAudioTo().roomIds(), QList<qint64>{10});
        QVERIFY(stored.peersToReceiveCameraFrom().roomIds().isEmpty());
        QCOMPARE(stored.peersToStreamCameraTo().roomIds(), QList<qint64>{10});
        // Four sets changed in one request, yet the summary is stored as a whole and signals once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_fixture->run(SetUserIntercomSummaryRequest(13, {10}, {}, {}, {}), 2, "gone")->error(), ResponseError());
    }

    // The recipients are those who are both requested and in the room: {1, 2, 4} against the
    // members {1, 2, 3} leaves 1 and 2. User 3 fails the first condition and user 4 the second, so
    // each is tested alone.
    void nudgesReachOnlyRequestedMembers()
    {
        Device sender = device(1);
        Device member = device(2);
        Device memberNotAsked = device(3);
        Device stranger = device(4);
        // Phones without a connection: pushes go to the requested members' ones only.
        for (qint64 userId : {1, 2, 3, 4})
            m_fixture->createSession(userId, ClientType::Android, QStringLiteral("phone-%1").arg(userId));
        // This session of a requested member has no device token. It must add no push, which the
        // exact token list at the end confirms.
        m_fixture->createSession(2, ClientType::Windows);
        // The sender names himself too; the stranger is asked for but not in the room.
        const auto response = run(SendNudgeRequest(8, 10, FlatSet<qint64>{1, 2, 4}), sender);
        QVERIFY(response);
        QCOMPARE(response->error(), ResponseError());
        // Naming himself is enough for the sender to get the event too; he is not filtered out as
        // its origin.
        for (Device* d : {&sender, &member}) {
            const auto nudges = d->received<NudgeEvent>();
            QCOMPARE(nudges.size(), 1);
            QCOMPARE(nudges.first()->roomId(), 10);
            QCOMPARE(nudges.first()->senderUserId(), 1);
        }
        QVERIFY(memberNotAsked.received<NudgeEvent>().isEmpty());
        QVERIFY(stranger.received<NudgeEvent>().isEmpty());

        QStringList tokens;
        for (const NudgePushNotification& push : m_fixture->pushes()->nudges) {
            tokens << push.clientDeviceToken;
            // The push carries the sender's id, not the recipient's: it is 1 for phone-2 as well.
            // Title and body are built from the sender's name in the same way.
            QCOMPARE(push.userId, 1);
            QCOMPARE(push.roomId, 10);
            QCOMPARE(push.title, QStringLiteral("user1"));
            QCOMPARE(push.body, QStringLiteral("user1 is calling you"));
        }
        // Sorted so that the comparison does not depend on the order in which the sessions were
        // visited.
        tokens.sort();
        QCOMPARE(tokens, (QStringList{QStringLiteral("phone-1"), QStringLiteral("phone-2")}));
    }

    // Repeats the recipient rule with the real sender: {2, 4} against the members {1, 2, 3} leaves
    // user 2. Phones of users 3 and 4 exist as well, so a wrong filter would produce a second
    // request.
    void nudgeMakesOneFcmRequest()
    {
        HttpsResponder fcm(m_trusted);
        QVERIFY(fcm.isRunning());
        fcm.setReply(QStringLiteral("tokens"), 200,
                     QByteArrayLiteral("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 4000000000}}}"));
        // One fake plays both hosts; the tests tell the two kinds of request apart by their path.
        s_pushSettings.tokenServiceHost = fcm.hostPort();
        s_pushSettings.fcmHost = fcm.hostPort();
        s_pushSettings.fcmProjectId = QStringLiteral("p");
        // Has to exist before the server starts, or the line awaited below could be logged before
        // anyone listens.
        LogCapture log;
        // The server from init() already has its push sender. The factory takes effect when a
        // server starts, so the old one is deleted and a new one is started while the factory is
        // set.
        m_fixture->deleteServer();
        KorvelServer::setPushNotificationSenderFactoryForTesting(loopbackPushSender);
        m_fixture->startServer();
        // The factory is a static setting that would outlive this test, so it is cleared as soon
        // as the server has started.
        KorvelServer::setPushNotificationSenderFactoryForTesting(nullptr);
        // The nudge has to wait until the sender holds its access token, and this log line is the
        // sign the test can see.
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(QtDebugMsg).contains(QStringLiteral(
                                     "Push tokens received successfully. Push notifications will work on Android and iOS devices.")),
                                 60000);
        // Connected only now, because a client of the deleted server would be of no use.
        Device sender = device(1);
        // A requested member's phone, a member's phone not asked for, a stranger's phone asked for.
        for (qint64 userId : {2, 3, 4})
            m_fixture->createSession(userId, ClientType::Android, QStringLiteral("android-%1").arg(userId));
        QCOMPARE(run(SendNudgeRequest(14, 10, FlatSet<qint64>{2, 4}), sender)->error(), ResponseError());
        // The path filter leaves out the token request, which went to the same fake earlier.
        QVERIFY(fcm.waitForRequests(1, QStringLiteral("/v1/")));
        // Pushes go out at once, so a second one for the stranger or the member not asked would be here too.
        const QList<RecordedRequest> requests = fcm.requests(QStringLiteral("/v1/"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(requests.first().body).object().value(QLatin1String("message")).toObject()
                     .value(QLatin1String("token")).toString(),
                 QStringLiteral("android-2"));
        QVERIFY2(requests.first().body.contains("is calling you"), requests.first().body.constData());
    }

    void screenFrames_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("echo off") << false;
        QTest::newRow("echo on") << true;
    }
    void screenFrames()
    {
        QFETCH(bool, echo);
        Device sender = device(1);
        // A second session of the sending user. It gets the frame in both rows, because the echo
        // setting concerns the session that sent the frame and not its user.
        Device sendersOtherDevice = device(1);
        Device member = device(2);
        Device stranger = device(4);
        // The second flag is the echo of screen frames; the third, used in videoFrames(), is the
        // echo of camera frames.
        sender.session->setUserSessionSettings(UserSessionSettings(false, echo, false));
        QCOMPARE(run(SendScreenVideoFrameRequest(9, 10, "frame bytes"), sender)->error(), ResponseError());

        const auto own = sender.received<ScreenVideoFrameEvent>();
        QCOMPARE(own.size(), echo ? 1 : 0);
        for (Device* d : {&sendersOtherDevice, &member}) {
            const auto frames = d->received<ScreenVideoFrameEvent>();
            QCOMPARE(frames.size(), 1);
            QCOMPARE(frames.first()->roomId(), 10);
            QCOMPARE(frames.first()->screenPublisherUserId(), 1);
            QCOMPARE(frames.first()->screenVideoFrameData(), QByteArray("frame bytes"));
        }
        QVERIFY(stranger.received<ScreenVideoFrameEvent>().isEmpty());

        // Without a session nothing goes out, and the answer has no error.
        QCOMPARE(m_fixture->run(SendScreenVideoFrameRequest(10, 10, "x"), 1, "gone")->error(), ResponseError());
        // The earlier call emptied this device, so anything found here could only come from the
        // request without a session.
        QVERIFY(member.received<ScreenVideoFrameEvent>().isEmpty());
    }

    // The request names room 10 and publisher 1. It is passed on to the publisher's sessions
    // rather than to the room, so the asker, though a member, hears nothing.
    void keyFrameRequestsGoToEveryDeviceOfThePublisher()
    {
        Device asker = device(2);
        Device publisherDesk = device(1);
        Device publisherLaptop = device(1);
        QCOMPARE(run(KeyFrameForScreenSharingRequiredRequest(11, 10, 1), asker)->error(), ResponseError());
        for (Device* d : {&publisherDesk, &publisherLaptop}) {
            const auto events = d->received<KeyFrameForScreenSharingRequiredEvent>();
            QCOMPARE(events.size(), 1);
            QCOMPARE(events.first()->roomId(), 10);
        }
        QVERIFY(asker.received<KeyFrameForScreenSharingRequiredEvent>().isEmpty());
    }

    // One call through all its stages: it rings on both devices of the callee, is accepted on one,
    // and is then ended by the caller. Each stage reads the devices empty, so a later check sees
    // only the events of its own stage.
    void callAnsweredElsewhereThenHungUp()
    {
        Device caller = device(1);
        Device calleeDesk = device(2);
        Device calleeLaptop = device(2);
        QCOMPARE(run(StartCallRequest(20, "call-1", 10, 2), caller)->error(), ResponseError());
        for (Device* d : {&calleeDesk, &calleeLaptop}) {
            const auto rings = d->received<IncomingCallEvent>();
            QCOMPARE(rings.size(), 1);
            QCOMPARE(rings.first()->callId(), QByteArray("call-1"));
            QCOMPARE(rings.first()->roomId(), 10);
            QCOMPARE(rings.first()->callerUserId(), 1);
        }
        QCOMPARE(run(AcceptCallRequest(21, "call-1"), calleeDesk)->error(), ResponseError());
        const auto accepted = caller.received<CallAcceptedEvent>();
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first()->callId(), QByteArray("call-1"));
        // Accepting on one device ends the ringing on the other, while the accepting device gets
        // no end event.
        QCOMPARE(endReasons(calleeLaptop), QList<CallEndReason>{CallEndReason::AnsweredElsewhere});
        QVERIFY(endReasons(calleeDesk).isEmpty());

        // After the call was accepted, an end by one side reaches the other as RemoteEnded. The
        // same request before that gives other reasons, see callDeclinedOrCancelled().
        QCOMPARE(run(EndCallRequest(22, "call-1"), caller)->error(), ResponseError());
        QCOMPARE(endReasons(calleeDesk), QList<CallEndReason>{CallEndReason::RemoteEnded});
        // The call is gone: accepting it again is refused.
        const auto late = run(AcceptCallRequest(23, "call-1"), calleeLaptop);
        QCOMPARE(late->error(), ResponseError::commonError(QStringLiteral("Network connection to the caller was lost")));
    }

    void callDeclinedOrCancelled_data()
    {
        QTest::addColumn<bool>("byCallee");
        QTest::newRow("declined by the callee") << true;
        QTest::newRow("cancelled by the caller") << false;
    }
    // The same EndCallRequest is sent for a call that is still ringing, and the reason depends on
    // who sends it. From the callee it is Declined for the caller and DeclinedElsewhere for the
    // callee's other device; from the caller it is Canceled for both devices of the callee. The
    // device that ends the call is not told.
    void callDeclinedOrCancelled()
    {
        QFETCH(bool, byCallee);
        Device caller = device(1);
        Device calleeDesk = device(2);
        Device calleeLaptop = device(2);
        QCOMPARE(run(StartCallRequest(24, "call-2", 10, 2), caller)->error(), ResponseError());
        QCOMPARE(run(EndCallRequest(25, "call-2"), byCallee ? calleeDesk : caller)->error(), ResponseError());
        if (byCallee) {
            QCOMPARE(endReasons(caller), QList<CallEndReason>{CallEndReason::Declined});
            QCOMPARE(endReasons(calleeLaptop), QList<CallEndReason>{CallEndReason::DeclinedElsewhere});
            QVERIFY(endReasons(calleeDesk).isEmpty());
        } else {
            QVERIFY(endReasons(caller).isEmpty());
            QCOMPARE(endReasons(calleeDesk), QList<CallEndReason>{CallEndReason::Canceled});
            QCOMPARE(endReasons(calleeLaptop), QList<CallEndReason>{CallEndReason::Canceled});
        }
    }

    // User 2 has no session in this test either, yet the start from the session "gone" is answered
    // with "Session not found". The requester is therefore checked before the callee.
    void callWithoutAReachableCallee()
    {
        Device caller = device(1);
        // A desktop session with neither connection nor token cannot ring.
        m_fixture->createSession(3, ClientType::Windows);
        QCOMPARE(run(StartCallRequest(26, "call-3", 10, 3), caller)->error(),
                 ResponseError::commonError(QStringLiteral("No network connection to the callee")));
        // Nor can a phone without a connection and without a token for calls.
        m_fixture->createSession(3, ClientType::Android);
        // The Windows session from above still exists, so here the callee has two sessions and
        // neither can ring.
        QCOMPARE(run(StartCallRequest(27, "call-4", 10, 3), caller)->error(),
                 ResponseError::commonError(QStringLiteral("No network connection to the callee")));
        // A refused start must not leave a call push behind.
        QVERIFY(m_fixture->pushes()->calls.isEmpty());

        // A vanished requester: the start is refused, the others answer no error.
        QCOMPARE(m_fixture->run(StartCallRequest(28, "call-5", 10, 2), 1, "gone")->error(),
                 ResponseError::commonError(QStringLiteral("Session not found")));
        QCOMPARE(m_fixture->run(AcceptCallRequest(29, "call-4"), 3, "gone")->error(), ResponseError());
        QCOMPARE(m_fixture->run(EndCallRequest(30, "call-4"), 3, "gone")->error(), ResponseError());
    }

    void videoFrames_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("echo off") << false;
        QTest::newRow("echo on") << true;
    }
    void videoFrames()
    {
        QFETCH(bool, echo);
        Device sender = device(1);
        Device sendersOtherDevice = device(1);
        Device watcher = device(2);
        Device notWatching = device(3);
        Device stranger = device(4);
        // Only the third flag varies here, so the rows differ in the echo of camera frames alone.
        sender.session->setUserSessionSettings(UserSessionSettings(false, false, echo));
        // These three both watch and stream to room 10. The sender is thus among the watchers of
        // his own stream, and the echo flag alone decides whether his frame comes back to him.
        for (Device* d : {&sender, &sendersOtherDevice, &watcher})
            QCOMPARE(run(SetUserIntercomSummaryRequest(31, {}, {}, {10}, {10}), *d)->error(), ResponseError());
        // Watching a room he is not in: the permissions would drop it, so it is set directly.
        stranger.session->setUserIntercomSummary(
            UserIntercomSummary(4, IntercomPeers(), IntercomPeers(), IntercomPeers({10}), IntercomPeers()));

        // Taken before the request on the same machine, so the server's time in the answer cannot
        // be earlier.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto response = run(TransmitSvcVideoFrameRequest(32, frame(1)), sender);
        QVERIFY(response);
        QVERIFY(static_cast<const TransmitSvcVideoFrameResponse&>(*response).serverUtcTimestampInMillis() >= before);

        QCOMPARE(sender.received<SvcVideoFrameEvent>().size(), echo ? 1 : 0);
        for (Device* d : {&sendersOtherDevice, &watcher}) {
            const auto events = d->received<SvcVideoFrameEvent>();
            QCOMPARE(events.size(), 1);
            QCOMPARE(events.first()->senderUserId(), 1);
            QCOMPARE(events.first()->svcVideoFrame().sequenceNumber(), 1);
            // Compared with a newly built frame(1), so the sizes and bytes of all three layers
            // have to arrive unchanged.
            QCOMPARE(events.first()->svcVideoFrame().layers(), frame(1).layers());
        }
        QVERIFY(notWatching.received<SvcVideoFrameEvent>().isEmpty());
        QVERIFY(stranger.received<SvcVideoFrameEvent>().isEmpty());
    }

    // Nothing here confirms a frame, so the count of outstanding frames for the watcher grows with
    // each one sent. Frames 1 to 40 pass and frame 41 is skipped: the newest is dropped, not the
    // oldest. The sender gets a normal answer for the skipped frame too.
    void unconfirmedFramesSkipAReceiver()
    {
        Device sender = device(1);
        Device watcher = device(2);
        // Sender and watcher each set just the direction they need: the fourth set streams the
        // camera to room 10, the third receives it from there.
        QCOMPARE(run(SetUserIntercomSummaryRequest(33, {}, {}, {}, {10}), sender)->error(), ResponseError());
        QCOMPARE(run(SetUserIntercomSummaryRequest(34, {}, {}, {10}, {}), watcher)->error(), ResponseError());
        for (int sequence = 1; sequence <= 41; ++sequence)
            QVERIFY(run(TransmitSvcVideoFrameRequest(35, frame(sequence)), sender));
        const auto events = watcher.received<SvcVideoFrameEvent>();
        QCOMPARE(events.size(), 40);
        QCOMPARE(events.last()->svcVideoFrame().sequenceNumber(), 40);
        // A sender who streams nowhere reaches nobody and still gets the time.
        QVERIFY(run(SetUserIntercomSummaryRequest(36, {}, {}, {}, {}), sender));
        QVERIFY(run(TransmitSvcVideoFrameRequest(37, frame(42)), sender));
        QVERIFY(watcher.received<SvcVideoFrameEvent>().isEmpty());
    }

    void remoteControlGrantsReachTheSession()
    {
        Device sharer = device(1);
        Device member = device(2);
        // The keeper greets new sessions on a later turn; let that pass before the grant.
        QCoreApplication::processEvents();
        QCOMPARE(run(SetRemoteControlEnabledRequest(38, 10, {2}), sharer)->error(), ResponseError());
        // The grant arrives as an event that names who allowed it, in which room and for whom, so
        // the member needs no request to learn of it.
        const auto grants = member.received<RemoteControlEnabledEvent>();
        QCOMPARE(grants.size(), 1);
        QCOMPARE(grants.first()->allowerUserId(), 1);
        QCOMPARE(grants.first()->roomId(), 10);
        QCOMPARE(grants.first()->enabledUserIds(), FlatSet<qint64>{2});
        QCOMPARE(m_fixture->run(SetRemoteControlEnabledRequest(39, 10, {2}), 1, "gone")->error(), ResponseError());
    }

    // The server name picks the peer's port, and an empty error text means that the mail must be
    // delivered. The wrong password row uses the same server as the first row, so the password is
    // the only difference between them.
    void testMail_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<bool>("smtps");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("STARTTLS with AUTH") << QStringLiteral("starttls") << false << kSmtpPassword << QString();
        QTest::newRow("SMTPS") << QStringLiteral("smtps") << true << kSmtpPassword << QString();
        QTest::newRow("wrong password") << QStringLiteral("starttls") << false << QStringLiteral("wrong")
                                        << QStringLiteral("Authentication to SMTP server failed");
    }
    void testMail()
    {
        QFETCH(QString, serverName);
        QFETCH(bool, smtps);
        QFETCH(QString, password);
        QFETCH(QString, errorText);
        setSmtp(m_peer.port(serverName), smtps, password);
        // The peer outlives single rows and may still hold a mail from an earlier one. Comparing
        // with this copy proves that a mail came now, or, in the failing row, that none did.
        const QByteArray before = m_peer.lastMail(serverName);
        QCOMPARE(testMail(QStringLiteral("admin@korvel.test")), errorText);
        if (!errorText.isEmpty()) {
            QCOMPARE(m_peer.lastMail(serverName), before);
            return;
        }
        const QByteArray mail = m_peer.lastMail(serverName);
        QVERIFY(mail != before);
        QVERIFY2(mail.contains("If you receive this message, it means that SMTP for Korvel server settings are correct."),
                 mail.constData());
        QVERIFY2(mail.contains("admin@korvel.test"), mail.constData());
    }

    // The server and login are the ones that work in testMail(), so the recipient is the only
    // reason to fail. A line break ends an SMTP command, so the rest of this address would be read
    // as a second RCPT command. The error text differs from those for connection and login
    // failures.
    void testMailToARecipientWithALineBreakIsRefused()
    {
        setSmtp(m_peer.port(QStringLiteral("starttls")), false);
        QCOMPARE(testMail(QStringLiteral("admin@korvel.test\nRCPT TO:<other@korvel.test>")), QStringLiteral("SmtpClient::send failed"));
    }

    void testMailToASilentServerTimesOut()
    {
        // Accepts the connection and never greets.
        QTcpServer silent;
        // No port is given, so the system picks a free one, and serverPort() passes it on.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        setSmtp(silent.serverPort(), false);
        // Shortens the wait for this test; init() restores the default before the next one.
        SendTestEmailRequestHandler::setTimeoutForTesting(500);
        // The TCP connection itself succeeds here. A greeting that never comes is reported with
        // the same text as a failed connection.
        QCOMPARE(testMail(QStringLiteral("admin@korvel.test")), QStringLiteral("Connection to SMTP server failed"));
        // The handler went with its client (the fixture waited for that), which closed its socket.
        QTRY_VERIFY(silent.hasPendingConnections());
        QTcpSocket* accepted = silent.nextPendingConnection();
        QTRY_COMPARE(accepted->state(), QAbstractSocket::UnconnectedState);
    }
};

KORVEL_TEST_CLASS(tst_RealtimeHandlers)
#include "tst_realtimehandlers.moc"
