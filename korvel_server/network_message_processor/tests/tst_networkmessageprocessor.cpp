// The processor and its first handlers, driven by real TLS clients on 127.0.0.1 against a real
// server and engine on a temporary SQLite file: the handshake, the session gate, login and init
// connection, the refusal answers, and the processing statistics.

#include <test_support/TestMain.h>

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/NetworkMessageProcessorImpl.h>
#include <network_message_processor/impl/NetworkMessageProcessorStats.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <test_support/LogCapture.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::NetworkMessageProcessorImpl;
using network_message_processor_impl::NetworkMessageProcessorStats;

// Makes the pointer type usable as a test data column in sessionGate_data(). It must stand at
// global scope and before the first use. The shared pointer lets a row's value be copied without
// copying the message.
Q_DECLARE_METATYPE(std::shared_ptr<client_server_protocol::NetworkMessage>)

namespace
{
const QString kProcessorPassword = QStringLiteral("secret pass");

// One binary client: sends messages and reads the server's, one at a time, in order.
class ProcessorClient
{
public:
    // The connection is tried right in the constructor, with the given certificate as the trusted
    // one. A failure leaves m_socket null instead of throwing.
    ProcessorClient(quint16 port, const QSslCertificate& trusted) : m_socket(connectTlsClient(port, trusted)) {}

    // Tells only whether the constructor got a socket, and stays true after the server hangs up.
    // Check it before send(), which uses the socket without a null test.
    bool isConnected() const { return m_socket != nullptr; }
    QSslSocket* socket() const { return m_socket.get(); }

    // QSslSocket buffers the write, so a return from here does not mean that the server has the
    // message.
    void send(const NetworkMessage& message) { m_socket->write(frameOf(message)); }

    // The next message from the server, or null when none came. The server core's own news of
    // sessions and presence, which every login causes, is not what these tests look at: skipped.
    std::unique_ptr<NetworkMessage> next()
    {
        for (;;) {
            // One read can bring several messages. The surplus stays in m_pending and is given out
            // first by later calls, which keeps the order of arrival.
            if (m_pending.isEmpty())
                m_pending = readEnvelopes(m_socket.get(), m_buffer, 1);
            if (m_pending.isEmpty())
                return nullptr;
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(m_pending.takeFirst()));
            // Bytes that cannot be turned into a message end the loop with null as well, so for
            // the caller they look the same as silence.
            if (!message || !isSessionNews(message->type()))
                return message;
        }
    }

    // A test that waits for one of these types through next() or nextAs() will not see it.
    // UdpCryptKeyChangedEvent is not among them, so after a successful login it has to be read
    // explicitly before other answers.
    static bool isSessionNews(NetworkMessageType type)
    {
        switch (type.value()) {
        case NetworkMessageType::PresenceStatusChangedEvent:
        case NetworkMessageType::UserSessionCreatedEvent:
        case NetworkMessageType::UserSessionInfoUpdatedEvent:
        case NetworkMessageType::UserSessionDeletedEvent:
        case NetworkMessageType::UserIntercomSummaryUpdatedEvent:
        case NetworkMessageType::DataSyncRequiredEvent:
            return true;
        default:
            return false;
        }
    }

    // Gives the next message as a T, or null with a logged warning if it is of another type or
    // none came. A message of the wrong type is used up, not put back. T needs a default
    // constructor, since the expected type is read from a temporary T.
    template <typename T>
    std::unique_ptr<T> nextAs()
    {
        std::unique_ptr<NetworkMessage> message = next();
        if (!message || message->type() != T().type()) {
            qWarning() << "unexpected message" << (message ? message->toString() : QStringLiteral("none"));
            return nullptr;
        }
        // The type comparison above is what makes this downcast valid; release() passes the
        // ownership on to the new pointer.
        return std::unique_ptr<T>(static_cast<T*>(message.release()));
    }

    // Sends a ping and gives everything the server sent before its answer.
    QList<std::shared_ptr<NetworkMessage>> untilPing()
    {
        // The ping acts as a marker: what the server sent before answering it ends up in the list,
        // so an empty list means nothing came, without a fixed waiting time.
        const int requestId = Request::nextRequestId();
        send(PingRequest(requestId, 1, 0));
        QList<std::shared_ptr<NetworkMessage>> before;
        for (std::unique_ptr<NetworkMessage> message = next(); message; message = next()) {
            // The id is compared too, because a PingResponse with another id answers an earlier
            // ping and belongs in the list.
            if (message->type() == NetworkMessageType::PingResponse
                && static_cast<const PingResponse&>(*message).requestId() == requestId)
                return before;
            before << std::shared_ptr<NetworkMessage>(std::move(message));
        }
        qWarning() << "no ping answer";
        return before;
    }

    // Reads the LoginResponse only. After a success the session's UDP key is still waiting in the
    // stream, and a test that goes on using this connection has to fetch it first, or its next
    // nextAs() meets the key instead.
    std::unique_ptr<LoginResponse> login(const QString& userName, const QString& password,
                                         ClientType clientType = ClientType::LinuxDesktop,
                                         const QString& deviceToken = QString())
    {
        send(LoginRequest(Request::nextRequestId(), userName, password, clientType, deviceToken, false));
        return nextAs<LoginResponse>();
    }

private:
    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
    // Complete messages already taken from the socket but not yet given out by next().
    QList<QByteArray> m_pending;
};

// A response that counts its deletions.
int g_countedResponsesDeleted = 0;
class CountedResponse : public PingResponse
{
public:
    CountedResponse() : PingResponse(1, 1, 1) {}
    // Runs also when the object is deleted through a Response pointer. The count is kept in a
    // global because the object itself is gone when the test looks.
    ~CountedResponse() override { ++g_countedResponsesDeleted; }
};

// Answers only when told to.
class LateHandler : public RequestHandler
{
public:
    // Doing nothing here leaves the request open, so the test can close the connection between the
    // start and the answer.
    void start() override {}
    // finalize() takes the response over and also ends the handler, so this may be called once and
    // the handler must not be used afterwards.
    void answer() { finalize(new CountedResponse); }
};

// Yields a marker text for null or another type, so that a comparison fails with a readable value
// instead of a wrong cast. The marker also lets ordinary responses pass the "does not start with"
// check in sessionGate().
QString explanationOf(const std::shared_ptr<NetworkMessage>& message)
{
    if (!message || message->type() != NetworkMessageType::ServerErrorEvent)
        return QStringLiteral("<not a ServerErrorEvent>");
    return static_cast<const ServerErrorEvent&>(*message).explanation();
}
}

// The engine, its database and four users live for the whole class, while the server, the
// processor and the clients are built anew for each test and data row. Sessions therefore start at
// zero each time and can be counted absolutely, but anything a test changes through the engine
// stays and has to be undone, as legacyPasswordIsUpgradedAtLogin() does with its user and
// cleanup() with the directory setting.
class tst_NetworkMessageProcessor : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    // Owns the server and the processor. Resetting it in cleanup() deletes both, and the two raw
    // pointers below are stale until the next init().
    std::unique_ptr<QObject> m_parent;
    KorvelServer* m_server = nullptr;
    NetworkMessageProcessor* m_processor = nullptr;
    // Keeps the clients alive until cleanup(), so a connection stays open even if the test has
    // dropped its own pointer to it.
    QList<std::shared_ptr<ProcessorClient>> m_clients;

    // Asks the running server for its port, since init() configures port 0 and the system picks
    // one, and trusts exactly the certificate that this server presents.
    std::shared_ptr<ProcessorClient> connectClient()
    {
        auto client = std::make_shared<ProcessorClient>(m_server->listenHostPort().port(),
                                               m_server->sslCertificateManager()->sslCertificate().certificate());
        m_clients << client;
        return client;
    }

    // A client past a handshake with version 21.
    std::shared_ptr<ProcessorClient> connectHandshaken()
    {
        auto client = connectClient();
        // QVERIFY returns without a value and so cannot be used in this function. The unconnected
        // client is handed back, and the caller checks isConnected().
        if (!client->isConnected())
            return client;
        client->send(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), {1, 3}));
        // Takes the handshake answer out of the stream, so that the first message a test reads is
        // the answer to its own request. The result is not checked here.
        client->nextAs<HandshakeResponse>();
        return client;
    }

    // Writes the record straight through the engine, with the hash text as given. isFromDirectory
    // marks a user whose login goes to the directory server while that is enabled.
    qint64 createUser(const QString& userName, const QString& passwordHash, UserStatus status = UserStatus::Active,
                      bool isFromDirectory = false)
    {
        UserEngine* users = m_engine->userEngine();
        const qint64 userId = users->nextUserId();
        UserProperties properties;
        properties.setIsUserFromDirectoryServer(isFromDirectory);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        users->createUser(User(userId, userName, passwordHash, status, false, properties, now, now));
        return userId;
    }

    // Rebuilds the whole options object from the defaults with only the enabled flag chosen, so
    // any other directory setting made earlier is overwritten. The value lies in the engine and
    // outlives the server of the test.
    void setDirectoryEnabled(bool enabled)
    {
        const DirectoryServerOptions& d = DirectoryServerOptions::defaultValue();
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(
            DirectoryServerOptions(enabled, d.hostPort(), d.isSslEnabled(), d.adminDn(), d.adminPassword(),
                                   d.baseDnForUserAuth(), d.attrNameForUserAuth(), d.isUserSyncEnabled(),
                                   d.userSyncIntervalInMillis(), d.fieldMapping()));
    }

    UserSessionPool* pool() const { return m_server->userSessionPool(); }

    // findChild() searches the whole tree below m_parent, so it reaches the implementation object
    // inside the processor. It works only between init() and cleanup().
    NetworkMessageProcessorStats* stats() const
    {
        return m_parent->findChild<NetworkMessageProcessorImpl*>()->stats();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before the users below are created, so that their hashes are made at this
        // cost.
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
        auto* storage = new StorageImpl(m_dir.path() + QStringLiteral("/korvel.db"), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        // These users are shared by all tests of the class, so a test that needs a record it will
        // change makes one of its own.
        createUser(QStringLiteral("alice"), PasswordHash::make(kProcessorPassword));
        createUser(QStringLiteral("bob"), PasswordHash::make(kProcessorPassword));
        createUser(QStringLiteral("suspended"), PasswordHash::make(kProcessorPassword), UserStatus::Suspended);
        createUser(QStringLiteral("directory"), PasswordHash::make(kProcessorPassword), UserStatus::Active, true);
    }

    void init()
    {
        // Each test starts without the sessions an earlier test's server left saved for a restart.
        m_engine->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
        m_parent = std::make_unique<QObject>();
        // Port 0 lets the system choose a free port, so parallel runs do not collide.
        m_server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                       m_dir.path() + QStringLiteral("/attachments"), 1800, 604800),
                                    m_engine.get(), m_parent.get());
        m_server->restartTcpUdpListeners();
        m_processor = new NetworkMessageProcessor(m_server, m_parent.get());
        // Messages reach the processor only through this connection. Making it after the listeners
        // have started loses nothing, since no client connects before the test body runs.
        connect(m_server, &KorvelServer::networkMessage, m_processor, &NetworkMessageProcessor::onNetworkMessage);
    }

    void cleanup()
    {
        // The order counts: clients close first, then the server goes with its parent, and only
        // then can the check below expect the socket workers to have ended.
        m_clients.clear();
        m_parent.reset();
        QVERIFY(socketWorkersEnded());
        // The engine keeps this setting, so a row that turned the directory on would otherwise
        // change the logins of later tests.
        setDirectoryEnabled(false);
    }

    void cleanupTestCase()
    {
        // Ends the engine while m_dir still exists; the directory with the database file is
        // removed only when the test object is destroyed.
        m_engine.reset();
    }

    void handshake_data()
    {
        QTest::addColumn<qint32>("version");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<qint32>("storedVersion");
        QTest::newRow("21") << 21 << QString() << 21;
        // The refusal must leave no trace on the connection: its stored version is still -1 and
        // not 20.
        QTest::newRow("20 refused, not stored")
            << 20 << QStringLiteral("Unsupported protocol version provided by client: 20; while server expects protocol version from 21 to 21")
            << -1;
    }

    void handshake()
    {
        QFETCH(qint32, version);
        QFETCH(QString, errorText);
        QFETCH(qint32, storedVersion);

        // Has to be set up before the client connects, because a spy records only signals emitted
        // after its creation. It is the way to the server's own object for this connection.
        QSignalSpy created(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated);
        // Uses the plain client, because connectHandshaken() would already have done the handshake
        // that is tested here.
        auto client = connectClient();
        QVERIFY(client->isConnected());
        client->send(HandshakeRequest(41, version, HostPort(), {1, 3}));
        const auto response = client->nextAs<HandshakeResponse>();
        QVERIFY(response);
        QCOMPARE(response->requestId(), 41);
        QCOMPARE(response->error().errorCode(),
                 errorText.isEmpty() ? ResponseErrorCode(ResponseErrorCode::NoError) : ResponseErrorCode(ResponseErrorCode::CommonError));
        QCOMPARE(response->error().errorText(), errorText);
        // The supported range is sent with a refusal too, so a client with version 20 learns that
        // it needs 21.
        QCOMPARE(response->minProtocolVersionSupportedByServer(), qint16(21));
        QCOMPARE(response->maxProtocolVersionSupportedByServer(), qint16(21));
        QVERIFY(response->redirectHostPort().isNull());
        QCOMPARE(response->networkMessageTypesSupportedByServer().size(), NetworkMessageType::allValues().size());
        QVERIFY(response->networkMessageTypesSupportedByServer().contains(qint16(NetworkMessageType::LoginRequest)));
        QCOMPARE(created.size(), 1);
        // The spy's first argument is the server-side connection, which shows what was stored and
        // not merely what was answered.
        QCOMPARE(created.first().first().value<TcpConnection*>()->clientProtocolVersion(), storedVersion);
    }

    void sessionGate_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<bool>("passes");
        // Takes over the message created in the call, so the rows below can use a bare new.
        const auto row = [](const char* name, NetworkMessage* message, bool passes) {
            QTest::newRow(name) << std::shared_ptr<NetworkMessage>(message) << passes;
        };
        row("1 handshake", new HandshakeRequest(7, 21, HostPort(), {}), true);
        row("3 ping", new PingRequest(7, 5, 0), true);
        // The user does not exist, so the request passes the gate but creates no session that
        // could send further messages.
        row("7 login", new LoginRequest(7, QStringLiteral("nobody"), kProcessorPassword, ClientType::Windows, {}, false), true);
        row("78 init connection", new InitConnectionRequest(7, QByteArray(32, 'x')), true);
        row("212 user name available", new IsUserNameAvailableRequest(7, QStringLiteral("carol")), true);
        row("348 self-registration requirements", new UserSelfRegistrationRequirementsRequest(7), true);
        row("350 self-registration",
            new UserSelfRegistrationRequest(7, QStringLiteral("carol"), kProcessorPassword, QStringLiteral("c@example.org"), {}), true);
        row("352 send verification code",
            new SendEmailAddressVerificationCodeRequest(7, QStringLiteral("carol"), QStringLiteral("c@example.org")), true);
        row("354 check verification code",
            new CheckEmailAddressVerificationCodeRequest(7, QStringLiteral("carol"), QStringLiteral("c@example.org"),
                                                         QStringLiteral("00")),
            true);
        // The three refused rows cover broadcasts as well as requests, since the gate refuses both
        // kinds in the same way.
        row("268 set idle state", new SetIdleStateRequest(7, true), false);
        row("248 send invite", new SendInviteRequest(7, 1, 2), false);
        row("52 typing broadcast", new TypingStateBroadcast(1, 2, true, -1), false);
    }

    // Unbound, the nine session-less types are answered by their handlers (or as not handled
    // yet); every other message gets exactly one ServerErrorEvent.
    void sessionGate()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(bool, passes);

        auto client = connectHandshaken();
        QVERIFY(client->isConnected());
        client->send(*message);
        // The marker ping works on a connection that is not logged in because PingRequest is
        // itself one of the session-less types.
        const auto answers = client->untilPing();
        const QString loginFirst = QStringLiteral("You need to login first to perform this action: ");
        if (passes) {
            // Asynchronous handlers may answer after the ping.
            QVERIFY(answers.size() <= 1);
            for (const auto& answer : answers)
                QVERIFY(!explanationOf(answer).startsWith(loginFirst));
        } else {
            QCOMPARE(answers.size(), 1);
            // The refusal repeats the message's own toString() text, so the expected value is
            // built from the row's message rather than written out.
            QCOMPARE(explanationOf(answers.first()), loginFirst + message->toString());
        }
    }

    void login_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<int>("status");
        QTest::newRow("no such user") << "nobody" << kProcessorPassword << false << int(LoginResponseStatus::NoSuchUserError);
        QTest::newRow("letter case matters") << "Alice" << kProcessorPassword << false << int(LoginResponseStatus::NoSuchUserError);
        QTest::newRow("suspended, right password") << "suspended" << kProcessorPassword << false
                                                   << int(LoginResponseStatus::AccountIsNotActiveError);
        QTest::newRow("suspended, wrong password") << "suspended" << "wrong" << false
                                                   << int(LoginResponseStatus::AccountIsNotActiveError);
        QTest::newRow("wrong password") << "alice" << "wrong" << false << int(LoginResponseStatus::InvalidPasswordError);
        QTest::newRow("right password") << "alice" << kProcessorPassword << false << int(LoginResponseStatus::Success);
        QTest::newRow("SHA-1 hex in place of the password")
            << "alice" << PasswordHash::sha1Hex(kProcessorPassword) << false << int(LoginResponseStatus::Success);
        // The status tells which routine ran: with the directory off, the same name and password
        // give NoSuchUserError, while here no directory server can be reached.
        QTest::newRow("directory on, unknown user: directory routine")
            << "nobody" << kProcessorPassword << true << int(LoginResponseStatus::DirectoryServerUnavailableError);
        // The password matches the locally stored hash, yet the login fails, so for a directory
        // user the local record must not be used as a fallback.
        QTest::newRow("directory on, directory user: directory routine")
            << "directory" << kProcessorPassword << true << int(LoginResponseStatus::DirectoryServerUnavailableError);
        // The enabled directory does not take over accounts that are not marked as coming from it:
        // alice still logs in with her local password.
        QTest::newRow("directory on, local user: local password") << "alice" << kProcessorPassword << true
                                                                  << int(LoginResponseStatus::Success);
    }

    // On the wire: the LoginResponse, then (after a success) the session's first UDP key.
    void login()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(bool, directory);
        QFETCH(int, status);
        // Set before the login is sent, since the choice between the local and the directory
        // routine depends on it.
        setDirectoryEnabled(directory);

        auto client = connectHandshaken();
        QVERIFY(client->isConnected());
        const auto response = client->login(userName, password);
        QVERIFY(response);
        QCOMPARE(int(response->status().intValue()), status);
        QCOMPARE(response->isCloudModeEnabled(), false);
        if (status != LoginResponseStatus::Success) {
            QVERIFY(response->userSessionId().isEmpty());
            QCOMPARE(response->userId(), qint64(-1));
            // An absolute zero is right here because init() built a new server and cleared the
            // saved sessions.
            QCOMPARE(pool()->userSessionCount(), 0);
            // After a refusal no UDP key may follow, so the ping's answer has to be the very next
            // message.
            QVERIFY(client->untilPing().isEmpty());
            return;
        }
        QCOMPARE(response->userSessionId().size(), 32);
        QCOMPARE(response->userId(), m_engine->userEngine()->findUserByUserName(userName).userId());
        const auto key = client->nextAs<UdpCryptKeyChangedEvent>();
        QVERIFY(key);
        QCOMPARE(key->udpCryptKey().size(), 32);
        UserSession* session = pool()->findUserSession(response->userSessionId());
        QVERIFY(session);
        QCOMPARE(key->udpCryptKey(), session->udpCryptKey());
        // Bound: a session request now passes the gate.
        client->send(SetBasicGlobalPermissionsRequest(9, GlobalPermissions()));
        // The type alone proves that the gate was passed: an unbound connection would get a
        // ServerErrorEvent. Whether alice is allowed to do this does not matter here.
        const auto answers = client->untilPing();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first()->type(), NetworkMessageType(NetworkMessageType::SetBasicGlobalPermissionsResponse));
    }

    void legacyPasswordIsUpgradedAtLogin()
    {
        // Created inside the test because the login rewrites the record, which must still be in
        // the legacy form at the start.
        const qint64 userId = createUser(QStringLiteral("legacy"), PasswordHash::sha1Hex(kProcessorPassword));
        auto client = connectHandshaken();
        QVERIFY(client->isConnected());
        const auto response = client->login(QStringLiteral("legacy"), kProcessorPassword);
        QVERIFY(response);
        QCOMPARE(response->status(), LoginResponseStatus::Success);
        // Read right after the response arrived, so the upgrade has to be stored before the client
        // gets its answer.
        const QString stored = m_engine->userEngine()->findUserByUserId(userId).passwordHash();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!PasswordHash::needsUpgrade(stored));

        // Each further login uses a connection of its own, because one that is already bound to a
        // session refuses a second login.
        auto again = connectHandshaken();
        QCOMPARE(again->login(QStringLiteral("legacy"), kProcessorPassword)->status(), LoginResponseStatus::Success);
        auto hashed = connectHandshaken();
        QCOMPARE(hashed->login(QStringLiteral("legacy"), PasswordHash::sha1Hex(kProcessorPassword))->status(),
                 LoginResponseStatus::Success);
        auto wrong = connectHandshaken();
        QCOMPARE(wrong->login(QStringLiteral("legacy"), QStringLiteral("wrong"))->status(),
                 LoginResponseStatus::InvalidPasswordError);
        // Removes the extra user from the engine that the following tests share.
        m_engine->userEngine()->deleteUser(userId);
    }

    void loginOnBoundConnectionIsRefused()
    {
        auto client = connectHandshaken();
        QVERIFY(client->isConnected());
        const auto first = client->login(QStringLiteral("alice"), kProcessorPassword);
        QCOMPARE(first->status(), LoginResponseStatus::Success);
        // Takes the key out of the stream; otherwise the second login would read it in place of
        // its LoginResponse.
        QVERIFY(client->nextAs<UdpCryptKeyChangedEvent>());
        const auto second = client->login(QStringLiteral("bob"), kProcessorPassword);
        QVERIFY(second);
        // Bob's password is correct, so the refusal comes from the existing binding alone. The
        // client still gets a LoginResponse and not a ServerErrorEvent.
        QCOMPARE(second->status(), LoginResponseStatus::UnknownError);
        QVERIFY(second->userSessionId().isEmpty());
        QCOMPARE(second->userId(), qint64(-1));
        QVERIFY(client->untilPing().isEmpty());
        // Only alice's session exists, so the refused login left none behind for bob.
        QCOMPARE(pool()->userSessionCount(), 1);
    }

    void mobileSessionIsReusedByClientTypeAndToken()
    {
        auto a = connectHandshaken();
        const auto first = a->login(QStringLiteral("alice"), kProcessorPassword, ClientType::Android, QStringLiteral("token-1"));
        QCOMPARE(first->status(), LoginResponseStatus::Success);
        auto b = connectHandshaken();
        const auto same = b->login(QStringLiteral("alice"), kProcessorPassword, ClientType::Android, QStringLiteral("token-1"));
        QCOMPARE(same->userSessionId(), first->userSessionId());
        auto c = connectHandshaken();
        const auto otherToken = c->login(QStringLiteral("alice"), kProcessorPassword, ClientType::Android, QStringLiteral("token-2"));
        QVERIFY(otherToken->userSessionId() != first->userSessionId());
        auto d = connectHandshaken();
        const auto otherType = d->login(QStringLiteral("alice"), kProcessorPassword, ClientType::iOS, QStringLiteral("token-1"));
        QVERIFY(otherType->userSessionId() != first->userSessionId());
        auto e = connectHandshaken();
        const auto desktop = e->login(QStringLiteral("alice"), kProcessorPassword, ClientType::Windows);
        auto f = connectHandshaken();
        QVERIFY(f->login(QStringLiteral("alice"), kProcessorPassword, ClientType::Windows)->userSessionId()
                != desktop->userSessionId());
        // The six logins leave five sessions: a makes the first, b reuses it, c (other token), d
        // (other client type), e and f (desktop) each add one.
        QCOMPARE(pool()->userSessionCount(), 5);
    }

    void initConnection()
    {
        auto a = connectHandshaken();
        const auto login = a->login(QStringLiteral("alice"), kProcessorPassword);
        QCOMPARE(login->status(), LoginResponseStatus::Success);
        QVERIFY(a->nextAs<UdpCryptKeyChangedEvent>());
        const QByteArray sessionId = login->userSessionId();

        using Status = InitConnectionResponse::Status;
        const auto init = [](ProcessorClient& client, const QByteArray& id) {
            client.send(InitConnectionRequest(Request::nextRequestId(), id));
            const auto response = client.nextAs<InitConnectionResponse>();
            return response ? response->status() : Status(Status::StatusUnknownError);
        };
        auto b = connectHandshaken();
        // A failed attempt leaves the connection unbound and usable: the same client tries an
        // empty id, then an unknown one, and succeeds with the third.
        QCOMPARE(init(*b, QByteArray()), Status::StatusUserSessionNotFound);
        QCOMPARE(init(*b, QByteArray(32, 'u')), Status::StatusUserSessionNotFound);
        QCOMPARE(init(*b, sessionId), Status::StatusSuccess);
        QCOMPARE(init(*b, sessionId), Status::StatusSuccess);
        // Two connections are a, bound by its login, and b. Sending the same request twice
        // succeeded both times but did not register b twice.
        QCOMPARE(m_server->tcpConnectionPool()->connectionsByUserSessionId(sessionId).size(), 2);

        // Bound to another session: refused, the binding stays.
        auto c = connectHandshaken();
        const auto bob = c->login(QStringLiteral("bob"), kProcessorPassword);
        QVERIFY(c->nextAs<UdpCryptKeyChangedEvent>());
        QCOMPARE(init(*c, sessionId), Status::StatusUnknownError);
        // Checks that the refused request did not move c away from bob's session.
        QCOMPARE(m_server->tcpConnectionPool()->connectionsByUserSessionId(bob->userSessionId()).size(), 1);

        // A connection gone meanwhile is not bound either.
        std::unique_ptr<RequestHandler> gone(network_message_processor_impl::createSessionlessRequestHandler(
            InitConnectionRequest(8, sessionId), m_server, QByteArray(16, 'g')));
        // Calls the handler directly with a connection id the pool does not know, which stands for
        // a client that left while its request was waiting. handle() returns the response to the
        // caller, who owns it.
        std::unique_ptr<Response> goneResponse(gone->handle());
        QCOMPARE(static_cast<InitConnectionResponse&>(*goneResponse).status(), Status::StatusUnknownError);

        // A later key reaches only the newer binding.
        UserSession* session = pool()->findUserSession(sessionId);
        QVERIFY(session);
        // Called by name through the meta-object, which also works for a slot that is not public.
        // A name that no longer exists makes it return false and fails the test here.
        QVERIFY(QMetaObject::invokeMethod(session, "rotateUdpCryptKey"));
        const auto key = b->nextAs<UdpCryptKeyChangedEvent>();
        QVERIFY(key);
        QCOMPARE(key->udpCryptKey(), session->udpCryptKey());
        QVERIFY(a->untilPing().isEmpty());
    }

    void freshSessionWithoutItsConnectionIsDeleted_data()
    {
        QTest::addColumn<QByteArray>("connectionId");
        QTest::addColumn<int>("clientType");
        QTest::addColumn<int>("sessionsLeft");
        // The desktop session is dropped because its only connection is gone and a later desktop
        // login would make a new one anyway.
        QTest::newRow("desktop, connection gone") << QByteArray(16, 'g') << int(ClientType::Windows) << 0;
        // The mobile session stays although this login fails, because a later login with the same
        // client type and token finds it again.
        QTest::newRow("mobile with token, connection gone") << QByteArray(16, 'g') << int(ClientType::iOS) << 1;
        // An empty connection id means that there was no connection to lose, so the login succeeds
        // and its session stays.
        QTest::newRow("web layer, no connection") << QByteArray() << int(ClientType::Web) << 1;
    }

    void freshSessionWithoutItsConnectionIsDeleted()
    {
        QFETCH(QByteArray, connectionId);
        QFETCH(int, clientType);
        QFETCH(int, sessionsLeft);

        RequestHandler* handler = network_message_processor_impl::createSessionlessRequestHandler(
            LoginRequest(3, QStringLiteral("alice"), kProcessorPassword, ClientType::fromInt(clientType), QStringLiteral("token"),
                         false),
            m_server, connectionId);
        QVERIFY(handler);
        // Both spies must exist before start(), as the handler answers and then deletes itself.
        QSignalSpy responses(handler, &RequestHandler::responseCreated);
        QSignalSpy destroyed(handler, &QObject::destroyed);
        handler->start();
        // Waits for the end of the handler and not for its answer, so the count of 1 below also
        // rules out a second response.
        QVERIFY(destroyed.wait(30000));
        QCOMPARE(responses.size(), 1);
        auto* response = static_cast<LoginResponse*>(responses.first().first().value<Response*>());
        QCOMPARE(response->status(),
                 connectionId.isEmpty() ? LoginResponseStatus(LoginResponseStatus::Success)
                                        : LoginResponseStatus(LoginResponseStatus::UnknownError));
        // With no connection to take the response, this test is its only receiver and has to free
        // it.
        delete response;
        // A session may be removed by a deferred delete, so pending events are run first and then
        // the deferred deletions, before the sessions are counted.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pool()->userSessionCount(), sessionsLeft);
    }

    void pingRecordsTheRoundTripOfABoundConnection()
    {
        auto client = connectHandshaken();
        const auto login = client->login(QStringLiteral("alice"), kProcessorPassword);
        QVERIFY(client->nextAs<UdpCryptKeyChangedEvent>());
        client->send(PingRequest(77, 123456, 17));
        const auto pong = client->nextAs<PingResponse>();
        QVERIFY(pong);
        QCOMPARE(pong->requestId(), 77);
        QCOMPARE(pong->clientTimestampUtcInMillis(), qint64(123456));
        QVERIFY(pong->serverTimestampUtcInMillis() > 0);
        // The 17 sent in the ping is expected as the latest value of the session, so it has to be
        // recorded by the time the client has the answer.
        QCOMPARE(pool()->findUserSession(login->userSessionId())->pingTimes().latest(1), QList<qint16>{17});
    }

    // A denied request of a type with an error response gets that response with its own id; any
    // other denied message a ServerErrorEvent; both with the permission's text, and a warning. A
    // granted type without a handler is answered as not handled.
    void refusalsAreAnswered()
    {
        auto client = connectHandshaken();
        QCOMPARE(client->login(QStringLiteral("alice"), kProcessorPassword)->status(), LoginResponseStatus::Success);
        QVERIFY(client->nextAs<UdpCryptKeyChangedEvent>());
        const qint64 bobId = m_engine->userEngine()->findUserByUserName(QStringLiteral("bob")).userId();

        // Starts after the login, so that the list of warnings compared at the end holds only
        // those of the requests below.
        LogCapture log;
        client->send(SetBasicGlobalPermissionsRequest(55, GlobalPermissions()));
        const auto response = client->nextAs<SetBasicGlobalPermissionsResponse>();
        QVERIFY(response);
        QCOMPARE(response->requestId(), 55);
        QCOMPARE(response->error().errorCode(), ResponseErrorCode(ResponseErrorCode::CommonError));
        // The denial reason carries no full stop of its own; the answer adds it. Without a reason
        // the text is just "Permission denied.", as in the two answers checked below.
        QCOMPARE(response->error().errorText(), QStringLiteral("Permission denied: Admin rights required."));

        client->send(TypingStateBroadcast(1, 999999, true, -1));
        client->send(UserSessionInfosRequest(56, bobId));
        client->send(SendInviteRequest(57, 1, bobId));
        const auto answers = client->untilPing();
        // All three messages are sent before anything is read, so this also checks that the
        // answers come in the order of the requests.
        QCOMPARE(answers.size(), 3);
        QCOMPARE(explanationOf(answers.at(0)), QStringLiteral("Permission denied."));
        QCOMPARE(explanationOf(answers.at(1)), QStringLiteral("Permission denied."));
        // This one was granted and then found no handler; the number is the message type. It
        // therefore must not appear among the warnings below.
        QCOMPARE(explanationOf(answers.at(2)), QStringLiteral("Unhandled case: 248"));

        // The outer quotes are part of the text because QDebug puts quotes around a QString. A
        // missing reason is logged as "Not specified", although the client is told only
        // "Permission denied."
        const QString warning = QStringLiteral("\"Permission denied, operation '%1', user 'alice', denial reason: '%2'\"");
        QCOMPARE(log.texts(QtWarningMsg),
                 (QStringList{warning.arg(QStringLiteral("SetBasicGlobalPermissionsRequest"), QStringLiteral("Admin rights required")),
                              warning.arg(QStringLiteral("TypingStateBroadcast"), QStringLiteral("Not specified")),
                              warning.arg(QStringLiteral("UserSessionInfosRequest"), QStringLiteral("Not specified"))}));
    }

    // The web layer's check: the same verdict and warning, for any user id.
    void checkPermissionForTheWebLayer()
    {
        const qint64 aliceId = m_engine->userEngine()->findUserByUserName(QStringLiteral("alice")).userId();
        // Alice may ask for her own sessions, whereas the same request for bob is denied in
        // refusalsAreAnswered().
        QVERIFY(m_processor->checkPermission(UserSessionInfosRequest(1, aliceId), aliceId).isGranted);
        // Has to come before the call that logs the warning. It also works as a check, since Qt
        // Test fails the function if the announced message does not appear. The user name is empty
        // because nobody has the id 999999.
        QTest::ignoreMessage(QtWarningMsg,
                             "\"Permission denied, operation 'SetBasicGlobalPermissionsRequest', user '', denial reason: "
                             "'Admin rights required'\"");
        QCOMPARE(m_processor->checkPermission(SetBasicGlobalPermissionsRequest(1, GlobalPermissions()), 999999),
                 Permission(false, QStringLiteral("Admin rights required")));
    }

    void factoriesKeepToTheirTypes()
    {
        using network_message_processor_impl::createSessionRequestHandler;
        using network_message_processor_impl::createSessionlessRequestHandler;
        const LoginRequest login(1, QStringLiteral("alice"), kProcessorPassword, ClientType::Windows, {}, false);
        // Each factory returns null for a type that belongs to the other one, so a caller has to
        // test the result before using it.
        QVERIFY(!createSessionRequestHandler(login, 1, QByteArray(32, 's'), m_server, {}));
        QVERIFY(!createSessionlessRequestHandler(SetIdleStateRequest(1, true), m_server, {}));
        // Without a session or a connection the handler reports -1 and empty ids. It is not
        // started, so it does not delete itself and the unique_ptr may own it.
        std::unique_ptr<RequestHandler> handler(m_processor->createRequestHandler(login));
        QVERIFY(handler);
        QCOMPARE(handler->userId(), qint64(-1));
        QVERIFY(handler->userSessionId().isEmpty());
        QVERIFY(handler->connectionId().isEmpty());
        QVERIFY(!handler->tcpConnection());
        // The refusal is told by the text, with a null response, so a caller must look at
        // m_response before using it.
        QCOMPARE(m_processor->handleStatelessRequest(login, 1).m_errorText, QStringLiteral("Unsupported"));
        QVERIFY(!m_processor->handleStatelessRequest(login, 1).m_response);
    }

    // A handler without a response emits nothing and still goes.
    void finalizeWithoutResponseSendsNothing()
    {
        // The base class itself serves as the handler: its own start() produces no response but
        // still leads to the deletion.
        auto* handler = new RequestHandler;
        QSignalSpy responses(handler, &RequestHandler::responseCreated);
        QSignalSpy destroyed(handler, &QObject::destroyed);
        handler->start();
        QVERIFY(destroyed.wait(30000));
        QCOMPARE(responses.size(), 0);
    }

    void responseOutlivingItsConnectionIsFreed()
    {
        // Set up before the client connects, to catch the server-side connection object that the
        // handler is bound to below.
        QSignalSpy created(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated);
        auto client = connectHandshaken();
        QVERIFY(client->isConnected());
        QCOMPARE(created.size(), 1);
        auto* connection = created.first().first().value<TcpConnection*>();
        auto* handler = new LateHandler;
        QSignalSpy handlerDestroyed(handler, &QObject::destroyed);
        // Starts the handler on the connection directly, without a message from the client, so the
        // test alone decides when the answer comes.
        NetworkMessageProcessorImpl::startHandler(handler, connection);

        QSignalSpy connectionDestroyed(connection, &QObject::destroyed);
        client->socket()->disconnectFromHost();
        // The answer must not be given earlier: the case under test needs the server's connection
        // object to be gone, not merely the socket closed.
        QVERIFY(connectionDestroyed.wait(30000));
        g_countedResponsesDeleted = 0;
        handler->answer();
        // Checked straight after the call, without running the event loop, so the response has to
        // be freed at once. The handler itself may go later, hence the wait below.
        QCOMPARE(g_countedResponsesDeleted, 1);
        QVERIFY(handlerDestroyed.wait(30000));
    }

    void statisticsWarnAndSumUp()
    {
        NetworkMessageProcessorStats* s = stats();
        // A dump also empties the counters, so this one clears what was gathered earlier and the
        // sums below start at zero.
        s->dump();
        LogCapture log;
        // Times are in nanoseconds and the warning starts at 51 ms: 50999999 stays silent and is
        // summed up as 50, while 51000000 warns.
        s->account(NetworkMessageType::PingRequest, 50999999);
        s->account(NetworkMessageType::TextMessagesRequest, 51000000);
        s->account(NetworkMessageType::TextMessagesRequest, 249000000);
        // Three times 600000 is 1.8 ms, shown as 1. Cutting each value to whole milliseconds
        // before adding would give 0.
        for (int i = 0; i < 3; ++i)
            s->account(NetworkMessageType::SetIdleStateRequest, 600000);
        s->dump();
        s->dump();
        QCOMPARE(log.texts(QtWarningMsg), (QStringList{QStringLiteral("51 millis elapsed by \"TextMessagesRequest\""),
                                                       QStringLiteral("249 millis elapsed by \"TextMessagesRequest\"")}));
        // Each entry is type, count and total milliseconds, with the largest total first: 51 + 249
        // = 300, then 50, then 1. The empty second line shows that the first dump cleared the
        // counters.
        QCOMPARE(log.texts(QtDebugMsg),
                 (QStringList{QStringLiteral("\"NetworkMessageProcessorStats[TextMessagesRequest:2:300, "
                                             "PingRequest:1:50, SetIdleStateRequest:3:1]\""),
                              QStringLiteral("\"NetworkMessageProcessorStats[]\"")}));
    }

    // Every processed message is counted under its type.
    void statisticsCountProcessedMessages()
    {
        stats()->dump();
        auto client = connectHandshaken();
        client->untilPing();
        // Opened only now, so the single line it catches is the dump that follows and not the
        // clearing one at the start.
        LogCapture log;
        stats()->dump();
        const QStringList lines = log.texts(QtDebugMsg);
        QCOMPARE(lines.size(), 1);
        // The patterns stop after the count, because the elapsed time that follows differs from
        // run to run.
        QVERIFY2(lines.first().contains(QStringLiteral("HandshakeRequest:1:")) && lines.first().contains(QStringLiteral("PingRequest:1:")),
                 qPrintable(lines.first()));
    }
};

KORVEL_TEST_CLASS(tst_NetworkMessageProcessor)
#include "tst_networkmessageprocessor.moc"
