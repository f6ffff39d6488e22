// The login against the local user table: the order name (exact), status, password; the status
// table with the 32-byte session id and the cloud flag on every answer; the SHA-1 hex form of a
// password accepted and the stored form refused; legacy SHA-1 records rewritten at a successful
// login; one answer, on a later turn, then the routine gone; mobile sessions reused by exact
// (client type, device token), every other login a new session.

#include "HandlerFixture.h"

#include <network_message_processor/impl/LoginViaLocalDatabaseRoutine.h>

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>

#include <test_support/TestMain.h>

using namespace client_server_protocol;
using network_message_processor_impl::LoginViaLocalDatabaseRoutine;

namespace
{
const QString kPassword = QStringLiteral("Secret-1");

// The answer and session hold what the last done signal carried, so they mean something only once
// count is 1. The session pointer is borrowed and stays null after a refusal.
struct Outcome
{
    int count = 0;
    bool answeredInsideStart = false;
    bool routineGone = false;
    LoginResponse response;
    UserSession* session = nullptr;
};

// Runs one login from start to finish by starting the routine and spinning the event loop until it
// has both answered and been deleted, or 60 seconds have passed. A timeout is not reported here;
// it shows as a count of 0 or as routineGone false. The default arguments describe a desktop
// client without a token, whose logins are not reused.
Outcome login(KorvelServer* server, const QString& userName, const QString& password,
              ClientType clientType = ClientType::LinuxDesktop, const QString& deviceToken = {})
{
    Outcome outcome;
    const LoginRequest request(77, userName, password, clientType, deviceToken, false);
    // Nothing here deletes the routine: startAndDeleteLater() makes it delete itself, and the
    // QPointer turns null at that moment.
    auto* routine = new LoginViaLocalDatabaseRoutine(request, server);
    QPointer<LoginViaLocalDatabaseRoutine> alive(routine);
    // As the context object of the connection, it cuts the lambda off when this function returns.
    // It is declared after outcome and so destroyed before it, and a signal that comes after a
    // timeout cannot write into a dead local.
    QObject receiver;
    QObject::connect(routine, &LoginViaLocalDatabaseRoutine::done, &receiver,
                     [&](const LoginResponse& response, UserSession* session) {
                         ++outcome.count;
                         outcome.response = response;
                         outcome.session = session;
                     });
    routine->startAndDeleteLater();
    // Read before the event loop runs again, so a count above 0 here can only come from a signal
    // emitted inside the start call.
    outcome.answeredInsideStart = outcome.count > 0;
    const QDeadlineTimer patience(60000);
    // Waiting for the deletion as well as the answer leaves time for a second done signal to be
    // counted, which a wait for the first answer alone would miss.
    while ((outcome.count == 0 || alive) && !patience.hasExpired())
        QTest::qWait(1);
    outcome.routineGone = alive.isNull();
    return outcome;
}
}

class tst_LocalLogin : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HandlerFixture> m_fixture;
    // Works on the engine of m_fixture, so it has to be destroyed before it. The declaration order
    // gives the same sequence if cleanup() has not run.
    std::unique_ptr<KorvelServer> m_cloudServer;

    // Stores the hash text as given, so the caller decides between the current form from
    // PasswordHash::make and the legacy one from sha1Hex.
    qint64 addUser(const QString& name, const QString& passwordHash, UserStatus status = UserStatus::Active)
    {
        UserEngine* users = m_fixture->engine()->userEngine();
        const qint64 id = users->nextUserId();
        users->createUser(User(id, name, passwordHash, status, false, UserProperties(), 1, 1));
        return id;
    }

    QString storedHash(const QString& name) const
    {
        return m_fixture->engine()->userEngine()->findUserByUserName(name).passwordHash();
    }

private Q_SLOTS:
    // Has to precede the first PasswordHash::make in init(), so that all records of this class are
    // made at the same cost.
    void initTestCase() { QVERIFY(PasswordHash::setCost({8, 1, 1})); }

    void init()
    {
        // Qt Test calls init() before each data row, so sessions and rewritten hashes of one row
        // do not reach the next.
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        addUser(QStringLiteral("alice"), PasswordHash::make(kPassword));
        addUser(QStringLiteral("suspended"), PasswordHash::make(kPassword), UserStatus::Suspended);
        addUser(QStringLiteral("leaving"), PasswordHash::make(kPassword), UserStatus::DeletionInProgress);
        addUser(QStringLiteral("legacy"), PasswordHash::sha1Hex(kPassword));
        // A second server on the same engine, started with --cloud; it does not listen.
        m_cloudServer = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), true,
                               m_fixture->dirPath() + QStringLiteral("/cloud-attachments"), 1800, 604800),
            m_fixture->engine(), nullptr);
    }

    void cleanup()
    {
        m_cloudServer.reset();
        m_fixture.reset();
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        // Held as int because the status column is int, and the values streamed into a row must
        // match the column's type exactly.
        const int success = LoginResponseStatus::Success;
        const int noSuchUser = LoginResponseStatus::NoSuchUserError;
        const int invalid = LoginResponseStatus::InvalidPasswordError;
        const int inactive = LoginResponseStatus::AccountIsNotActiveError;
        QTest::newRow("no such user") << "nobody" << kPassword << noSuchUser;
        QTest::newRow("letter case matters") << "Alice" << kPassword << noSuchUser;
        QTest::newRow("suspended, right password") << "suspended" << kPassword << inactive;
        // Gives the same status as the right password does, so the account's status has to be
        // decided before the password is looked at.
        QTest::newRow("suspended, wrong password") << "suspended" << "wrong" << inactive;
        QTest::newRow("deletion in progress") << "leaving" << kPassword << inactive;
        QTest::newRow("wrong password") << "alice" << "wrong" << invalid;
        // The empty password is only a placeholder. Qt Test calls the data function before init(),
        // when there is no fixture yet to read the stored hash from; statuses() puts it in.
        QTest::newRow("the stored form is no password") << "alice" << QString() << invalid;
        QTest::newRow("right password") << "alice" << kPassword << success;
        QTest::newRow("the password's SHA-1 hex") << "alice" << PasswordHash::sha1Hex(kPassword) << success;
    }

    void statuses()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, status);
        // Tied to the row by its name: if only one of the two texts is changed, the row runs with
        // an empty password instead.
        if (QTest::currentDataTag() == QByteArray("the stored form is no password"))
            password = storedHash(QStringLiteral("alice"));

        // Both servers share one engine and its users but count their sessions separately, so each
        // row is checked once without and once with cloud mode.
        for (KorvelServer* server : {m_fixture->server(), m_cloudServer.get()}) {
            const int sessionsBefore = server->userSessionPool()->userSessionCount();
            const Outcome outcome = login(server, userName, password);
            QCOMPARE(outcome.count, 1);
            QVERIFY(!outcome.answeredInsideStart);
            QVERIFY(outcome.routineGone);
            const LoginResponse& response = outcome.response;
            QCOMPARE(response.requestId(), 77);
            QCOMPARE(int(response.status().intValue()), status);
            // Holds for refusals too: a failed login is told by the status alone, while the
            // general error stays NoError.
            QCOMPARE(response.error().errorCode(), ResponseErrorCode(ResponseErrorCode::NoError));
            QCOMPARE(response.isCloudModeEnabled(), server == m_cloudServer.get());
            if (status == LoginResponseStatus::Success) {
                QVERIFY(outcome.session);
                QCOMPARE(response.userSessionId().size(), 32);
                QCOMPARE(response.userSessionId(), outcome.session->userSessionId());
                QCOMPARE(response.userId(), m_fixture->engine()->userEngine()->findUserByUserName(userName).userId());
                // The logins here are desktop ones, so a success adds exactly one session to the
                // pool of the server asked and a refusal below adds none.
                QCOMPARE(server->userSessionPool()->userSessionCount(), sessionsBefore + 1);
            } else {
                QVERIFY(!outcome.session);
                QVERIFY(response.userSessionId().isEmpty());
                QCOMPARE(response.userId(), qint64(-1));
                QCOMPARE(server->userSessionPool()->userSessionCount(), sessionsBefore);
            }
        }
    }

    // Both accepted forms of the password have to trigger the rewrite, while a failed login must
    // leave the record byte for byte as it was.
    void legacyRecord_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("the password: rewritten") << kPassword << true;
        QTest::newRow("its SHA-1 hex: rewritten") << PasswordHash::sha1Hex(kPassword) << true;
        QTest::newRow("wrong: kept") << QStringLiteral("wrong") << false;
    }

    void legacyRecord()
    {
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        const QString before = storedHash(QStringLiteral("legacy"));
        // Drops the event types gathered up to now, such as those from creating users in init(),
        // so that the lists compared below hold only what the login caused.
        m_fixture->takeEventTypes();
        const Outcome outcome = login(m_fixture->server(), QStringLiteral("legacy"), password);
        QCOMPARE(outcome.response.status() == LoginResponseStatus::Success, succeeds);
        const QString after = storedHash(QStringLiteral("legacy"));
        if (!succeeds) {
            QCOMPARE(after, before);
            QCOMPARE(m_fixture->takeEventTypes(), QList<int>());
            return;
        }
        QVERIFY(after.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!PasswordHash::needsUpgrade(after));
        // In the SHA-1 hex row the server was never sent the plain password, yet the rewritten
        // record must accept it.
        QVERIFY(PasswordHash::verify(kPassword, after));
        // Exactly one update event means the record was written once, and that the change went
        // through the engine, where listeners hear of it.
        QCOMPARE(m_fixture->takeEventTypes(), QList<int>{int(EngineEventType::UserUpdatedEngineEvent)});
        // The next login finds the new form and writes nothing.
        QCOMPARE(login(m_fixture->server(), QStringLiteral("legacy"), kPassword).response.status(),
                 LoginResponseStatus(LoginResponseStatus::Success));
        QCOMPARE(storedHash(QStringLiteral("legacy")), after);
    }

    void sessions_data()
    {
        QTest::addColumn<int>("firstType");
        QTest::addColumn<QString>("firstToken");
        QTest::addColumn<int>("secondType");
        QTest::addColumn<QString>("secondToken");
        QTest::addColumn<bool>("reused");
        const int android = ClientType::Android;
        const int ios = ClientType::iOS;
        const int desktop = ClientType::Windows;
        QTest::newRow("Android, same token") << android << "t1" << android << "t1" << true;
        QTest::newRow("iOS, same token") << ios << "t1" << ios << "t1" << true;
        QTest::newRow("Android, other token") << android << "t1" << android << "t2" << false;
        QTest::newRow("same token, other mobile type") << android << "t1" << ios << "t1" << false;
        // Two empty tokens count as equal, so an Android client without a token also gets its
        // earlier session back.
        QTest::newRow("Android, both tokens empty") << android << "" << android << "" << true;
        QTest::newRow("Android, token letter case") << android << "t1" << android << "T1" << false;
        QTest::newRow("desktop, same token") << desktop << "t1" << desktop << "t1" << false;
    }

    // Logs the same user in twice and tells reuse by three signs: the same session object, the
    // same session id, and a pool that holds 1 session instead of 2. The count is absolute because
    // init() built a new server for the row.
    void sessions()
    {
        QFETCH(int, firstType);
        QFETCH(QString, firstToken);
        QFETCH(int, secondType);
        QFETCH(QString, secondToken);
        QFETCH(bool, reused);

        const Outcome first = login(m_fixture->server(), QStringLiteral("alice"), kPassword,
                                    ClientType::fromInt(firstType), firstToken);
        QVERIFY(first.session);
        QCOMPARE(first.session->clientDeviceToken(), firstToken);
        // Created without a VoIP token: an Android session's calls use its device token.
        QCOMPARE(first.session->voIpDeviceToken(), firstType == ClientType::Android ? firstToken : QString());
        QVERIFY(first.session->pushNotificationEncryptionKey().isEmpty());
        const Outcome second = login(m_fixture->server(), QStringLiteral("alice"), kPassword,
                                     ClientType::fromInt(secondType), secondToken);
        QVERIFY(second.session);
        QCOMPARE(second.session == first.session, reused);
        QCOMPARE(second.response.userSessionId() == first.response.userSessionId(), reused);
        QCOMPARE(m_fixture->sessions()->userSessionCount(), reused ? 1 : 2);
    }
};

// The class has Q_OBJECT and is defined in this .cpp, so the moc output has to be included after
// it.
KORVEL_TEST_CLASS(tst_LocalLogin)
#include "tst_locallogin.moc"
