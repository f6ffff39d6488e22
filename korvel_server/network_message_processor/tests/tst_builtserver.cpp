// Outside in: the built server program in a child process over a database prepared here (two
// users sharing a room, an administrator, the server's certificate), and binary clients over TLS
// on 127.0.0.1. One logs in and posts; the other receives the message's event and reads the room
// back. The administrator's import meets a user the database refuses in its second batch.

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <storage/CommitGate.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/TestMain.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace client_server_protocol;

namespace
{
const QString kBuiltServerPassword = QStringLiteral("Pass-word-1");
constexpr qint64 kRoomId = 10;
constexpr qint64 kOtherRoomId = 20;
// The database refuses to store this imported user: its batch fails as a whole.
const QString kRefusedUser = QStringLiteral("imp_0150");

// One binary client of the program: sends messages and takes the server's in order.
class Client
{
public:
    Client(quint16 port, const QSslCertificate& trusted)
    {
        // The program may still be starting: retry for a while.
        const QDeadlineTimer patience(120000);
        while (!m_socket && !patience.hasExpired()) {
            m_socket = connectTlsClient(port, trusted);
            if (!m_socket)
                QTest::qWait(200);
        }
    }

    bool isConnected() const { return m_socket != nullptr; }
    void send(const NetworkMessage& message) { m_socket->write(frameOf(message)); }

    // The next message of that type, the others before it (events) kept aside.
    template <typename T>
    std::unique_ptr<T> next()
    {
        while (true) {
            // One read may bring several frames: the messages of one turn go out together.
            if (m_pending.isEmpty())
                m_pending = readEnvelopes(m_socket.get(), m_buffer, 1);
            if (m_pending.isEmpty())
                return nullptr;
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(m_pending.takeFirst()));
            if (message && message->type() == T().type())
                return std::unique_ptr<T>(static_cast<T*>(message.release()));
            if (message && message->type() == NetworkMessageType::ServerErrorEvent)
                m_others << static_cast<const ServerErrorEvent&>(*message).explanation();
            else if (message)
                m_others << message->type().name();
        }
    }

    std::unique_ptr<LoginResponse> handshakeAndLogin(const QString& userName)
    {
        send(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), {1, 3}));
        if (!next<HandshakeResponse>())
            return nullptr;
        send(LoginRequest(Request::nextRequestId(), userName, kBuiltServerPassword, ClientType::LinuxDesktop, QString(),
                          false));
        return next<LoginResponse>();
    }

    const QStringList& others() const { return m_others; }

private:
    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_pending;
    QStringList m_others;
};
}

class tst_BuiltServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_storage;
    QSslCertificate m_certificate;
    QString m_databasePath;
    QProcess m_program;
    quint16 m_port = 0;

    // The database the program will open: users alice and bob in one public room, and the
    // self-signed certificate as a server saves its own, which the clients then trust.
    void prepareStorage()
    {
        m_databasePath =
            m_storage.filePath(QStringLiteral("korvel_server_database_v") + QString::number(9) + QStringLiteral(".db"));
        auto* storage = new StorageImpl(m_databasePath, nullptr);
        std::unique_ptr<Engine> engine(Engine::create(createStorageCache(storage, nullptr), nullptr));
        UserEngine* users = engine->userEngine();
        QList<UserToRoomRelation> members;
        for (const QString& name : {QStringLiteral("alice"), QStringLiteral("bob")}) {
            const qint64 id = users->nextUserId();
            users->createUser(User(id, name, PasswordHash::make(kBuiltServerPassword), UserStatus::Active, false,
                                   UserProperties(), 1, 1));
            members << UserToRoomRelation(id, kRoomId, UserToRoomRelationProperties());
        }
        users->createUser(User(users->nextUserId(), QStringLiteral("root"), PasswordHash::make(kBuiltServerPassword),
                               UserStatus::Active, true, UserProperties(), 1, 1));
        engine->roomEngine()->createRoom(Room(kRoomId, RoomType::Public, QStringLiteral("team"), RoomProperties(), 1, 1),
                                         members);
        engine->roomEngine()->createRoom(Room(kOtherRoomId, RoomType::Public, QStringLiteral("alone"), RoomProperties(), 1, 1),
                                         {UserToRoomRelation(members.first().userId(), kOtherRoomId,
                                                             UserToRoomRelationProperties())});
        engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        m_certificate = QSslCertificate(testSelfSignedCertificate().caCertificateInPem());
        // The batch commits on the next turns.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(sql(QStringLiteral("CREATE TRIGGER REFUSE_USER BEFORE INSERT ON USER WHEN NEW.USER_NAME = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(kRefusedUser))
                    .isValid());
    }

    // The first value of a statement on a connection of its own to the database file, which sees
    // what the program committed; invalid on failure.
    QVariant sql(const QString& statement)
    {
        QVariant value;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
            database.setDatabaseName(m_databasePath);
            QSqlQuery query(database);
            if (!database.open() || !query.exec(statement))
                qWarning() << query.lastError().text();
            else
                value = query.next() ? query.value(0) : QVariant(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outside"));
        return value;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_storage.isValid());
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
        prepareStorage();
        QVERIFY(!m_certificate.isNull());
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        probe.close();
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        // The import hashes its users' passwords: at the default cost, 300 of them take half a
        // minute of CPU that no case here is about.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVEL_PASSWORD_HASH_COST"), QStringLiteral("8,1,1"));
        m_program.setProcessEnvironment(environment);
        m_program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                         QStringLiteral("--storage-dir"), m_storage.path()});
        QVERIFY(m_program.waitForStarted(60000));
    }

    void cleanupTestCase()
    {
        m_program.terminate();
        if (!m_program.waitForFinished(60000))
            m_program.kill();
    }

    void postAndReadBack()
    {
        Client poster(m_port, m_certificate);
        Client reader(m_port, m_certificate);
        QVERIFY2(poster.isConnected() && reader.isConnected(), m_program.readAll().constData());
        const auto posterLogin = poster.handshakeAndLogin(QStringLiteral("alice"));
        const auto readerLogin = reader.handshakeAndLogin(QStringLiteral("bob"));
        QVERIFY(posterLogin && readerLogin);
        QCOMPARE(posterLogin->status(), LoginResponseStatus(LoginResponseStatus::Success));
        QCOMPARE(readerLogin->status(), LoginResponseStatus(LoginResponseStatus::Success));

        const QString text = QStringLiteral("hello from outside");
        poster.send(CreateTextMessageRequest(501, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                                             QByteArray()));
        const auto posted = poster.next<CreateTextMessageResponse>();
        if (!posted)
            qWarning().noquote() << poster.others().join(QLatin1Char(' ')) << m_program.readAll();
        QVERIFY(posted);
        QCOMPARE(posted->requestId(), 501);
        QCOMPARE(posted->error().errorText(), QString());
        QVERIFY(posted->createdTextMessageId() > 0);

        // The room's other member hears of it.
        const auto event = reader.next<TextMessageCreatedEvent>();
        QVERIFY(event);
        QCOMPARE(event->textMessage().textMessageId(), posted->createdTextMessageId());
        QCOMPARE(event->textMessage().text(), text);

        reader.send(TextMessagesInRoomRequest(502, kRoomId, 0, 0, 10, TextMessagesInRoomRequest::Next));
        const auto room = reader.next<TextMessagesInRoomResponse>();
        QVERIFY(room);
        QCOMPARE(room->requestId(), 502);
        QCOMPARE(room->textMessages().size(), 1);
        const TextMessage& read = room->textMessages().list().first();
        QCOMPARE(read.textMessageId(), posted->createdTextMessageId());
        QCOMPARE(read.text(), text);
        QCOMPARE(read.userId(), posterLogin->userId());

        // Into a room of which the reader is no member: refused before any handler, nothing stored.
        reader.send(CreateTextMessageRequest(503, kOtherRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                             text, QByteArray()));
        const auto refused = reader.next<CreateTextMessageResponse>();
        QVERIFY(refused);
        QCOMPARE(refused->requestId(), 503);
        QVERIFY(refused->error().errorCode() != ResponseErrorCode::NoError);
        QCOMPARE(refused->createdTextMessageId(), qint64(-1));
        poster.send(TextMessagesInRoomRequest(504, kOtherRoomId, 0, 0, 10, TextMessagesInRoomRequest::Next));
        const auto otherRoom = poster.next<TextMessagesInRoomResponse>();
        QVERIFY2(otherRoom, qPrintable(poster.others().join(QLatin1Char(' '))));
        QCOMPARE(otherRoom->textMessages().size(), 0);
    }

    // The refused user's batch is undone as a whole and ends the import: the batch before it stays,
    // nothing after it is written, and the one answer tells of the failure.
    void importStopsAtARefusedBatch()
    {
        Client admin(m_port, m_certificate);
        QVERIFY2(admin.isConnected(), m_program.readAll().constData());
        const auto login = admin.handshakeAndLogin(QStringLiteral("root"));
        QVERIFY(login);
        QCOMPARE(login->status(), LoginResponseStatus(LoginResponseStatus::Success));
        QList<UserToImport> users;
        for (int i = 0; i < 300; ++i)
            users << UserToImport(QStringLiteral("imp_%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("pw"),
                                  UserStatus::Active, false, UserProperties(), FlatSet<qint64>({kRoomId}), {});
        admin.send(ImportUsersRequest(601, users));
        const auto answer = admin.next<ImportUsersResponse>();
        QVERIFY2(answer, qPrintable(admin.others().join(QLatin1Char(' '))));
        QCOMPARE(answer->requestId(), 601);
        QCOMPARE(answer->error().errorText(), CommitGate::failedCommitText());

        // A batch is 200 rows: 100 users with their memberships.
        const QString imported = QStringLiteral("SELECT count(*) FROM USER WHERE USER_NAME LIKE 'imp_%'");
        QCOMPARE(sql(imported).toInt(), 100);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = %1").arg(kRoomId)).toInt(),
                 2 + 100);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM USER WHERE USER_NAME = 'imp_0099'")).toInt(), 1);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM USER WHERE USER_NAME = 'imp_0100'")).toInt(), 0);

        // The loop goes on: the next request is answered.
        admin.send(ImportUsersRequest(602, {}));
        const auto next = admin.next<ImportUsersResponse>();
        QVERIFY(next);
        QCOMPARE(next->requestId(), 602);
        QCOMPARE(next->error().errorText(), QString());
        QCOMPARE(admin.others().count(QStringLiteral("ImportUsersResponse")), 0);
    }

    // Logging out ends the session and with it the connection: the answer is written out before
    // the connection closes, every time, on fresh connections.
    void logoutIsAlwaysAnswered()
    {
        constexpr int kRounds = 200;
        QStringList missed;
        for (int round = 0; round < kRounds; ++round) {
            Client client(m_port, m_certificate);
            QVERIFY2(client.isConnected(), m_program.readAll().constData());
            const auto login = client.handshakeAndLogin(QStringLiteral("alice"));
            QVERIFY(login);
            QCOMPARE(login->status(), LoginResponseStatus(LoginResponseStatus::Success));
            client.send(LogoutRequest(1000 + round));
            const auto answer = client.next<LogoutResponse>();
            if (!answer || answer->requestId() != 1000 + round || answer->error() != ResponseError())
                missed << QString::number(round);
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 logouts unanswered: rounds %3")
                                                  .arg(missed.size())
                                                  .arg(kRounds)
                                                  .arg(missed.join(QLatin1Char(' ')))));
    }
};

KORVEL_TEST_CLASS(tst_BuiltServer)
#include "tst_builtserver.moc"
