// The administrators' operation handlers through the real factory on a real server and engine:
// health figures and counts, crash reports, web API tokens stored only as digests, ping figures,
// and the server options with their write-only secrets.

#include <test_support/TestMain.h>

#include "HandlerRun.h"
#include "ServerFixture.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/ServerCrashReportsRequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <application_logger/ApplicationLogger.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/WebApiAccessTokens.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <test_support/LogCapture.h>
#include <test_support/TestCertificates.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace client_server_protocol;

namespace
{

// Runs one request through the session factory as user `userId` and returns its answer.
std::unique_ptr<Response> run(KorvelServer* server, const Request& request, qint64 userId,
                              const QByteArray& userSessionId = QByteArray("session"))
{
    // The handler is built by the same factory for every request, so a test picks the operation
    // only by the request type it passes. The server is a parameter because one test runs a
    // request against a second server, and the request gets an empty last argument.
    return runHandler(
        network_message_processor_impl::createSessionRequestHandler(request, userId, userSessionId, server, QByteArray()),
        5000);
}

// The cast is unchecked: T must be the real type of the answer, and the answer must not be null.
// The reference points into the response, so a temporary from run() may only be read within the
// same expression; to keep the reference longer, hold the response in a variable first, as
// health() does.
template <typename T>
const T& as(const std::unique_ptr<Response>& response)
{
    return static_cast<const T&>(*response);
}

// Reads the database from outside the server through the sqlite3 command line tool, so the result
// shows what has reached the disk and not what the engine holds in memory. If the tool is missing
// or fails, the output is simply empty, so callers must first check for something they expect to
// find.
QByteArray sqlite(const QString& database, const QString& query)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, query});
    process.waitForFinished(10000);
    return process.readAllStandardOutput().trimmed();
}

} // namespace

// Every test function gets a new server fixture from init() with the same three users and one
// room, and drives it through run(). Answers are checked directly, and stored state is checked
// through the engine's ServerPropertyEngine. The crash report folder is the exception: it belongs
// to the process-wide ApplicationLogger and outlives each fixture, so the tests that use it empty
// it themselves before they write.
class tst_OperationHandlers : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerFixture> m_fixture;
    // Lives as long as the test object, not one test, because the logger's folder lies inside it.
    // The directory is deleted with the object.
    QTemporaryDir m_dataHome;
    KorvelServer* server() const { return m_fixture->server(); }

private Q_SLOTS:
    // Runs once, before the first init().
    void initTestCase()
    {
        // Crash reports go to the application-data folder: keep them out of the user's own.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        // Guards the tests below, which call removeAllCrashReports(): should the logger resolve
        // its folder elsewhere, the run stops here before any report of the real user is deleted.
        QVERIFY(ApplicationLogger::instance()->crashReportsDir().absolutePath().startsWith(m_dataHome.path()));
    }

    // Runs before each test function. User 1, added with the extra true, is the one most requests
    // are run as. Users 1 and 2 share room 10, while user 3 is in no room, which pingFigures()
    // relies on.
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        m_fixture->addUser(1, true);
        m_fixture->addUser(2);
        m_fixture->addUser(3);
        m_fixture->addRoom(10, {1, 2});
    }
    // Destroys the server after each test, also after a failed one, so sessions and stored options
    // never leak into the next.
    void cleanup() { m_fixture.reset(); }

    // One connected client bound to one session must show up as exactly one TCP connection and one
    // user session. Figures that depend on the machine, uptime and RAM, are only checked for a
    // plausible sign.
    void health()
    {
        auto client = m_fixture->connectClient();
        QVERIFY(client);
        m_fixture->bind(*client, m_fixture->createSession(1, ClientType::Windows));
        // Held in a variable because the reference taken on the next line points into it and is
        // used for the rest of the test.
        const auto response = run(server(), ServerHealthRequest(5), 1);
        const auto& health = as<ServerHealthResponse>(response);
        QCOMPARE(health.requestId(), 5);
        // Minimum and maximum are equal, so the server announces a single protocol version. A
        // change of the supported range has to be made here too.
        QCOMPARE(health.korvelServerMinProtocolVersion(), qint16(21));
        QCOMPARE(health.korvelServerMaxProtocolVersion(), qint16(21));
        QCOMPARE(health.numberOfTcpConnections(), 1);
        QCOMPARE(health.numberOfUserSessions(), 1);
        QVERIFY(health.korvelServerUptimeInMillis() >= 0);
        QVERIFY(health.korvelServerHealth().totalRamInBytes() > 0);
        QCOMPARE(health.korvelServerHealth().tcpDataInputInBytesPerSecond(), 0);
        QCOMPARE(health.korvelServerHealth().udpDataOutputInBytesPerSecond(), 0);
        // Type 2 crashes nothing and is answered.
        QVERIFY(run(server(), SimulateServerCrashRequest(6, 2), 1));
    }

    // The listing is newest first and stops at the requested count: of reports 0 to 4, a limit of
    // 3 gives 4, 3 and 2, and a limit of 0 gives an empty list. Each entry is a line with the file
    // path, an empty line and then the contents.
    void crashReports()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        // The folder is shared by all tests in this process, so leftovers would change the counts.
        logger->removeAllCrashReports();
        const QDir folder = logger->crashReportsDir();
        const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-100);
        for (int i = 0; i < 5; ++i) {
            QFile file(folder.filePath(QStringLiteral("crash-%1.log").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("report " + QByteArray::number(i));
            QVERIFY(file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime));
        }
        auto response = run(server(), ServerCrashReportsRequest(1, 3), 1);
        const QStringList reports = as<ServerCrashReportsResponse>(response).crashReports();
        QCOMPARE(reports.size(), 3);
        QCOMPARE(reports.first(), QStringLiteral("File: ") + folder.filePath(QStringLiteral("crash-4.log")) + QStringLiteral("\r\n\r\nreport 4"));
        QVERIFY(reports.at(1).endsWith(QStringLiteral("report 3")));
        QVERIFY(reports.at(2).endsWith(QStringLiteral("report 2")));
        QVERIFY(as<ServerCrashReportsResponse>(run(server(), ServerCrashReportsRequest(2, 0), 1)).crashReports().isEmpty());

        QVERIFY(run(server(), DeleteServerCrashReportsRequest(3), 1));
        // Asks with a limit above zero, since a limit of 0 would be empty whether or not the
        // deletion worked.
        QVERIFY(as<ServerCrashReportsResponse>(run(server(), ServerCrashReportsRequest(4, 3), 1)).crashReports().isEmpty());
    }

    // Whatever limit is asked and whatever lies in the folder, the answer fits one frame: at most
    // MaxReports reports and MaxReportBytes of their contents, the report that crosses the byte
    // bound cut there and the listing ended with it.
    void crashReportListingIsBounded()
    {
        using Handler = network_message_processor_impl::ServerCrashReportsRequestHandler;
        ApplicationLogger* logger = ApplicationLogger::instance();
        logger->removeAllCrashReports();
        const QDir folder = logger->crashReportsDir();
        const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-1000);
        // Returns false as soon as one step fails, so the caller's QVERIFY catches a short write
        // as well as a failed open. A larger age means an older file, and a negative one a file
        // newer than base.
        const auto write = [&](const QString& name, const QByteArray& content, int age) {
            QFile file(folder.filePath(name));
            // Flushed first: a write at closing would make the file new again.
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
                   && file.setFileTime(base.addSecs(-age), QFileDevice::FileModificationTime);
        };
        // Writes 20 files more than may be listed. The number is also the age in seconds, so
        // crash-000 is the newest and the highest numbers are the ones that must drop out.
        for (int i = 0; i < Handler::MaxReports + 20; ++i)
            QVERIFY(write(QStringLiteral("crash-%1.log").arg(i, 3, 10, QLatin1Char('0')), "report", i));
        // The largest possible limit shows that the handler's own bound applies and not the one in
        // the request.
        auto response = run(server(), ServerCrashReportsRequest(1, std::numeric_limits<qint32>::max()), 1);
        QCOMPARE(as<ServerCrashReportsResponse>(response).crashReports().size(), Handler::MaxReports);
        QVERIFY(as<ServerCrashReportsResponse>(response).crashReports().first().endsWith("crash-000.log\r\n\r\nreport"));

        // The newest report is larger than the whole bound, in bytes that each widen to three in
        // the answer's UTF-8.
        QVERIFY(write(QStringLiteral("crash-big.log"), QByteArray(Handler::MaxReportBytes + 1000, '\xff'), -10));
        response = run(server(), ServerCrashReportsRequest(2, 3), 1);
        const QStringList reports = as<ServerCrashReportsResponse>(response).crashReports();
        // Three reports were asked for and many smaller ones exist, yet only one comes back,
        // because the big one used up the byte bound and ended the listing.
        QCOMPARE(reports.size(), 1);
        const QString header = QStringLiteral("File: ") + folder.filePath(QStringLiteral("crash-big.log")) + QStringLiteral("\r\n\r\n");
        QVERIFY(reports.first().startsWith(header));
        // Each invalid byte decodes to one replacement character, so the character count after the
        // header equals the number of bytes read from the file. The header itself is not counted
        // against the bound.
        QCOMPARE(reports.first().size() - header.size(), qsizetype(Handler::MaxReportBytes));
        // The worst case for size: MaxReportBytes characters of three bytes each, plus header and
        // framing, must still fit one frame.
        QVERIFY(response->toByteArray(false).size() <= DataFrame::MaxDataLength);
        logger->removeAllCrashReports();
    }

    // User 1 renews the token of user 2 twice. The plain token appears only in the answer, while
    // the engine and the database keep its SHA-1 digest, and the second renewal replaces the
    // first, leaving one entry.
    void webApiTokensAreStoredAsDigests()
    {
        const QByteArray first = as<RenewWebApiAccessTokenResponse>(run(server(), RenewWebApiAccessTokenRequest(1, 2, 0), 1)).webApiAccessToken();
        const QByteArray second =
            as<RenewWebApiAccessTokenResponse>(run(server(), RenewWebApiAccessTokenRequest(2, 2, 1900000000000), 1)).webApiAccessToken();
        QCOMPARE(first.size(), 16);
        QCOMPARE(second.size(), 16);
        QVERIFY(first != second);
        const WebApiAccessTokens tokens = m_fixture->engine()->serverPropertyEngine()->webApiAccessTokens();
        const QByteArray digest = QCryptographicHash::hash(second, QCryptographicHash::Sha1);
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(tokens.userIdToTokenMap().value(2).token(), digest);
        QCOMPARE(tokens.userIdToTokenMap().value(2).expireUtcInMillis(), 1900000000000);

        // On disk only the digest of the newest token.
        const QString database = m_fixture->dirPath() + QStringLiteral("/korvel.db");
        QByteArray stored;
        // Repeated until it holds or times out, so the row need not be on disk the moment the
        // answer arrives. SQLite's hex() gives upper case, hence toUpper(), and contains() is used
        // because the digest is only part of the stored data. The assignment keeps the last value
        // read for the two checks below, which would pass trivially on an empty result had this
        // one not succeeded first.
        QTRY_VERIFY((stored = sqlite(database, QStringLiteral("SELECT hex(DATA) FROM SERVER_PROPERTY WHERE TYPE = 2"))).contains(digest.toHex().toUpper()));
        QVERIFY(!stored.contains(second.toHex().toUpper()));
        QVERIFY(!stored.contains(first.toHex().toUpper()));

        run(server(), RenewWebApiAccessTokenRequest(4, 3, 0), 1);
        // An expiry of 0 in the request is stored as -1, whereas a real time such as 1900000000000
        // above is stored unchanged.
        QCOMPARE(m_fixture->engine()->serverPropertyEngine()->webApiAccessTokens().userIdToTokenMap().value(3).expireUtcInMillis(), -1);
        LogCapture log;
        // An unknown user still gets an answer, with an empty token in it, and the reason goes to
        // the log as a warning. The capture must exist before the request runs.
        QVERIFY(as<RenewWebApiAccessTokenResponse>(run(server(), RenewWebApiAccessTokenRequest(3, 99, 0), 1)).webApiAccessToken().isEmpty());
        QVERIFY(log.texts(QtWarningMsg).contains(QStringLiteral("User not found by userId=99.")));
    }

    // User 2 has two sessions with the same samples, one bound to a connection and one not. Times
    // are reported per session, so the user id occurs twice, while scores are reported once per
    // user.
    void pingFigures()
    {
        auto client = m_fixture->connectClient();
        QVERIFY(client);
        UserSession* connected = m_fixture->createSession(2, ClientType::Windows);
        m_fixture->bind(*client, connected);
        UserSession* unconnected = m_fixture->createSession(2, ClientType::Android, QStringLiteral("token"));
        for (qint16 time : {qint16(100), qint16(120), qint16(110)}) {
            connected->pingTimes().add(time);
            unconnected->pingTimes().add(time);
        }
        // User 3 shares no room with user 1.
        m_fixture->createSession(3, ClientType::Windows)->pingTimes().add(5);

        const auto times = as<PingTimesResponse>(run(server(), PingTimesRequest(1, 2), 1)).pingTimes().timesByUserId();
        QCOMPARE(times.size(), 2);
        // The request asks for 2 values, so of 100, 120, 110 only the latest two remain, in the
        // order they were added.
        QCOMPARE(times.values(2), (QList<QList<qint16>>{{120, 110}, {120, 110}}));
        const auto scores = as<PingScoresResponse>(run(server(), PingScoresRequest(2), 1)).pingScores();
        QCOMPARE(scores.size(), 1);
        // Latency 110 agrees with the mean of 100, 120 and 110. Jitter 15 agrees with the mean of
        // the steps between neighbours, 20 and 10, so the order of the samples matters.
        QCOMPARE(scores.value(2).latencyInMillis(), qint16(110));
        QCOMPARE(scores.value(2).jitterInMillis(), qint16(15));
    }

    // One message is sent per session that has a token, not per user: the sender alone gets 2, for
    // a1 and i1, and all users together get 3. The session without a token is passed over.
    void testPushNotifications()
    {
        // User 1: a desktop without token and two phones; user 2: one phone.
        m_fixture->createSession(1, ClientType::Windows);
        m_fixture->createSession(1, ClientType::Android, QStringLiteral("a1"));
        m_fixture->createSession(1, ClientType::iOS, QStringLiteral("i1"));
        m_fixture->createSession(2, ClientType::Android, QStringLiteral("a2"));
        RecordingPushNotificationSender* pushes = m_fixture->pushes();
        QVERIFY(run(server(), TestPushNotificationRequest(1, TestPushNotificationTarget::SenderOnly), 1));
        QCOMPARE(pushes->sentTextMessages.size(), 2);
        QCOMPARE(pushes->sentTextMessages.first().title, QStringLiteral("Test Notification"));
        QCOMPARE(pushes->sentTextMessages.first().body, QStringLiteral("This is test push notification"));
        QCOMPARE(pushes->sentTextMessages.first().roomId, -1);
        // Test messages go out directly and must not pass through the queue.
        QVERIFY(pushes->enqueuedTextMessages.isEmpty());
        // The recorder accumulates, so it is emptied before each further request to make the next
        // count stand alone.
        pushes->sentTextMessages.clear();
        QVERIFY(run(server(), TestPushNotificationRequest(2, TestPushNotificationTarget::AllUsers), 1));
        QCOMPARE(pushes->sentTextMessages.size(), 3);
        pushes->sentTextMessages.clear();
        // A user without tokens: answered, nothing sent.
        QVERIFY(run(server(), TestPushNotificationRequest(3, TestPushNotificationTarget::SenderOnly), 3));
        QVERIFY(pushes->sentTextMessages.isEmpty());
    }

    // Reading options before any have been saved must give usable values and not null ones.
    void optionsOnAFreshDatabaseAreTheDefaults()
    {
        QCOMPARE(as<SmtpServerOptionsResponse>(run(server(), SmtpServerOptionsRequest(1), 1)).smtpServerOptions(),
                 SmtpServerOptions::defaultOptions());
        QVERIFY(!as<PushNotificationOptionsResponse>(run(server(), PushNotificationOptionsRequest(2), 1)).pushNotificationOptions().isNull());
        QVERIFY(!as<ServerSslOptionsResponse>(run(server(), ServerSslOptionsRequest(3), 1)).serverSslOptions().isNull());
        // Compared in serialised form and against blanked defaults, because the answer blanks its
        // secrets before it is sent.
        QCOMPARE(as<DirectoryServerOptionsResponse>(run(server(), DirectoryServerOptionsRequest(4), 1)).directoryServerOptions().toByteArray(),
                 DirectoryServerOptions::defaultValue().withSecretsBlanked().toByteArray());
    }

    // A secret can be set but not read back. SMTP treats a blank password as unchanged, while the
    // directory request carries a flag that tells whether the password is to be replaced. A
    // default-constructed ResponseError stands for success.
    void secretsAreWriteOnly()
    {
        ServerPropertyEngine* properties = m_fixture->engine()->serverPropertyEngine();
        const SmtpServerOptions smtp(QStringLiteral("mail.example.com"), 587, QStringLiteral("user"), QStringLiteral("smtp-secret"),
                                     QStringLiteral("noreply@example.com"), QString(), false, false);
        QVERIFY(run(server(), SetSmtpServerOptionsRequest(1, smtp), 1)->error() == ResponseError());
        QCOMPARE(properties->smtpServerOptions().password(), QStringLiteral("smtp-secret"));
        // The answer never carries the password; a blank one sent back keeps it.
        const auto answer = run(server(), SmtpServerOptionsRequest(2), 1);
        // Searches the whole serialised answer and not just the password field, so a copy of the
        // secret elsewhere in it would be found too.
        QVERIFY(!answer->toByteArray(false).contains("smtp-secret"));
        const SmtpServerOptions blank = as<SmtpServerOptionsResponse>(answer).smtpServerOptions();
        QVERIFY(blank.password().isEmpty());
        // Created after the first save, so it counts only events caused by saving the blanked
        // options again.
        QSignalSpy events(m_fixture->engine(), &Engine::engineEvent);
        QVERIFY(run(server(), SetSmtpServerOptionsRequest(3, blank), 1)->error() == ResponseError());
        QCOMPARE(properties->smtpServerOptions().password(), QStringLiteral("smtp-secret"));
        // An equal save changes nothing.
        QCOMPARE(events.count(), 0);

        // The defaults are loaded first only to reuse their field mapping in the options built on
        // the next line.
        DirectoryServerOptions directory = DirectoryServerOptions::defaultValue();
        directory = DirectoryServerOptions(true, HostPort(QStringLiteral("127.0.0.1"), 389), false, QStringLiteral("cn=admin"),
                                           QStringLiteral("ldap-secret"), QStringLiteral("dc=example"), QStringLiteral("uid"),
                                           false, 600000, directory.fieldMapping());
        QVERIFY(run(server(), SetDirectoryServerOptionsRequest(4, directory, true), 1)->error() == ResponseError());
        // With the flag false the blank password in the request is ignored and the stored one
        // stays, which the next check confirms.
        QVERIFY(run(server(), SetDirectoryServerOptionsRequest(5, directory.withSecretsBlanked(), false), 1)->error() == ResponseError());
        QCOMPARE(properties->directoryServerOptions().adminPassword(), QStringLiteral("ldap-secret"));
        QVERIFY(!run(server(), DirectoryServerOptionsRequest(6), 1)->toByteArray(false).contains("ldap-secret"));

        QVERIFY(run(server(), SetPushNotificationOptionsRequest(7, PushNotificationOptions(false)), 1)->error() == ResponseError());
        QCOMPARE(properties->pushNotificationOptions().isPushNotificationsEnabled(), false);
    }

    // Covers when TLS options are checked and when a refusal leaves the stored ones alone. The
    // steps build on each other, since each one starts from what the last accepted save left
    // behind.
    void tlsOptions()
    {
        ServerPropertyEngine* properties = m_fixture->engine()->serverPropertyEngine();
        // Returns the error text of the save, so an empty string means the options were accepted.
        const auto refusal = [this](const ServerSslOptions& options, bool changePassword) {
            return run(server(), SetServerSslOptionsRequest(1, options, changePassword), 1)->error().errorText();
        };
        // Flag clear: stored as sent, unchecked.
        QCOMPARE(refusal(ServerSslOptions(false, QStringLiteral("not a certificate"), QString(), QString()), false), QString());
        QCOMPARE(properties->serverSslOptions().caCertificateInPem(), QStringLiteral("not a certificate"));
        // Flag set with both fields empty names the certificate.
        QCOMPARE(refusal(ServerSslOptions(true, QString(), QString(), QString()), false), QStringLiteral("SSL Certificate is empty"));
        // The value x is no certificate, yet the complaint is about the key: both fields are
        // tested for being empty before their contents are examined.
        QCOMPARE(refusal(ServerSslOptions(true, QStringLiteral("x"), QString(), QString()), false), QStringLiteral("SSL Private Key is empty"));

        TestCertificates certificates;
        QVERIFY(certificates.make(m_fixture->dirPath() + QStringLiteral("/tls")));
        QFile certificateFile(certificates.serverCertificateFile());
        QFile keyFile(certificates.serverKeyFile());
        QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QString certificate = QString::fromUtf8(certificateFile.readAll());
        const QString key = QString::fromUtf8(keyFile.readAll());
        // The exact text is left open here; it only matters that a real certificate with an
        // unreadable key is refused.
        QVERIFY(!refusal(ServerSslOptions(true, certificate, QStringLiteral("garbage"), QString()), false).isEmpty());
        // The last accepted save had an empty key, so finding it still empty shows that the
        // garbage was not stored.
        QCOMPARE(properties->serverSslOptions().caCertificatePrivateKey(), QString());
        QCOMPARE(refusal(ServerSslOptions(true, certificate, key, QString()), false), QString());
        // The answer blanks the key; sent back blank, the stored key stays and is what is checked.
        const auto answer = run(server(), ServerSslOptionsRequest(2), 1);
        QVERIFY(!answer->toByteArray(false).contains(key.toUtf8()));
        QVERIFY(as<ServerSslOptionsResponse>(answer).serverSslOptions().caCertificatePrivateKey().isEmpty());
        // Accepted although the request has no key, whereas the same empty field was refused
        // earlier, when none was stored yet.
        QCOMPARE(refusal(ServerSslOptions(true, certificate, QString(), QString()), false), QString());
        QCOMPARE(properties->serverSslOptions().caCertificatePrivateKey(), key);

        // A cloud server refuses, storing nothing.
        KorvelServer cloud(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), true,
                                              m_fixture->dirPath() + QStringLiteral("/attachments"), 1800, 604800),
                           m_fixture->engine(), nullptr);
        QCOMPARE(run(&cloud, SetServerSslOptionsRequest(3, ServerSslOptions(false, QString(), QString(), QString()), false), 1)
                     ->error()
                     .errorText(),
                 QStringLiteral("Setting SSL options on a cloud server doesn't make sense"));
        QCOMPARE(properties->serverSslOptions().caCertificatePrivateKey(), key);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file, and it has to come after the class definition.
KORVEL_TEST_CLASS(tst_OperationHandlers)
#include "tst_operationhandlers.moc"
