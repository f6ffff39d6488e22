// The directory login through the Login handler, from a real TLS client of the server on
// 127.0.0.1, against a throw-away slapd and, for what slapd will not do (stay silent, show the
// search it received), a scripted directory on a loopback port.

#include <test_support/TestMain.h>

#include "LdapServerReplies.h"
#include "Slapd.h"
#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/impl/LoginViaDirectoryServerRoutine.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <ldap/impl/LDAPMessage.h>
#include <ldap/impl/LDAPMessageEnvelope.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <qtaux_network/CaCertificateLoader.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>

#include <QDir>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::LoginViaDirectoryServerRoutine;

namespace
{
// These strings are built at start-up in the order they stand here, and Base is made from Suffix,
// so Suffix has to come first.
const QString Suffix = QLatin1String(Slapd::Suffix);
const QString Base = QStringLiteral("ou=login,") + Suffix;
const QString RootDn = QLatin1String(Slapd::AdminDn);
const QString RootPassword = QLatin1String(Slapd::AdminPassword);
const QString JdoePassword = QStringLiteral("jdoe pass");

// Listening on port 0 lets the system choose a free port; the local server is destroyed on return
// and stops listening, so a connection to that number is refused at once instead of waiting for a
// timeout.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Everything but the port, the TLS flag and the administrator's password is fixed, so two results
// differ in just what a test passes. A wrong adminPassword gives the "bad admin password" row its
// failing first bind.
DirectoryServerOptions options(quint16 port, bool tls, const QString& adminPassword = RootPassword)
{
    // No synchronisation: these logins alone write users.
    return DirectoryServerOptions(true, HostPort(QStringLiteral("127.0.0.1"), port), tls, RootDn, adminPassword, Base,
                                  QStringLiteral("uid"), false, 3600000, DirectoryFieldMapping::defaultMapping());
}

// The answer carries message number 1, so it matches a bind that is the first request on its
// connection. 0x61 is the LDAP tag of a bind response.
QByteArray bindSuccess()
{
    return ldapResponse(1, 0x61, ldapSuccess());
}

// Two messages under number 2, the request that follows the bind: one entry (0x64), then the
// successful end of the search (0x65). The client thus sees exactly one match, and the next step
// is the user's own bind.
QByteArray searchAnswer(const QString& dn)
{
    return ldapResponse(2, 0x64, ldapEntry(dn, QStringLiteral("uid"), QByteArray("jdoe")))
           + ldapResponse(2, 0x65, ldapSuccess());
}

// A directory on a loopback port: Silent accepts and never answers; NoSearchAnswer answers the
// bind and keeps the search it received; DropsUser answers the administrator's bind and search
// (one entry) and closes the user's connection at once.
class ScriptedDirectory : public QObject
{
public:
    // The script is fixed at construction. Its effect depends on how many connections and requests
    // came before, so a test needs a fresh object for each login.
    enum Script { Silent, NoSearchAnswer, DropsUser };

    explicit ScriptedDirectory(Script script) : m_script(script)
    {
        // Port 0 again: the system chooses, and port() tells the test which number to put into the
        // options.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // The socket stays a child of m_server and goes with it, which is why the pointer kept
            // in m_last is a QPointer.
            QTcpSocket* socket = m_server.nextPendingConnection();
            m_last = socket;
            // The increment stands first so that connections are counted under each script.
            // Connection 1 is the administrator's; connection 2 is the user's, and DropsUser
            // aborts it before a reader is attached, so that bind is never answered.
            if (++m_connections == 2 && m_script == DropsUser) {
                socket->abort();
                return;
            }
            // The lambda keeps the socket it was made for, so an answer goes to the connection
            // that asked, even if m_last has moved on to a newer one.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Reading comes before the check of the script, so a silent directory still takes
                // in the request and counts it. What is counted is a read, not a parsed LDAP
                // message.
                const QByteArray octets = socket->readAll();
                ++m_reads;
                if (m_script == Silent)
                    return;
                // The counter is shared by the connections. Read 1 is taken as the administrator's
                // bind and answered with success; from read 2 on, DropsUser sends its single
                // entry, while NoSearchAnswer stores the octets and leaves the client waiting.
                if (++m_requests == 1)
                    socket->write(bindSuccess());
                else if (m_script == DropsUser)
                    socket->write(searchAnswer(QStringLiteral("uid=jdoe,") + Base));
                else
                    m_search += octets;
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Empty until something is read after the first request. Later reads are appended, so it holds
    // whatever followed the bind, in order.
    const QByteArray& search() const { return m_search; }
    // A bind answer on the newest connection, whenever the test wants it.
    void answerBindNow()
    {
        // Null before the first connection and after the socket has been deleted; then there is
        // nobody to answer and the call does nothing.
        if (m_last)
            m_last->write(bindSuccess());
    }
    // The reads of requests, whatever the script.
    int reads() const { return m_reads; }

private:
    Script m_script;
    QTcpServer m_server;
    // The newest connection, not owned.
    QPointer<QTcpSocket> m_last;
    int m_connections = 0;
    int m_requests = 0;
    int m_reads = 0;
    QByteArray m_search;
};

// A TLS client of the Korvel server, not of the directory: it sends framed protocol messages and
// picks the login's answer out of what comes back. The socket may be null after construction, so
// isConnected() has to be asked before send() or login().
class DirectoryClient
{
public:
    DirectoryClient(quint16 port, const QSslCertificate& trusted) : m_socket(connectTlsClient(port, trusted)) {}
    // Tells whether the constructor got a socket. A connection lost later is not noticed here; it
    // shows as a null result of login().
    bool isConnected() const { return m_socket != nullptr; }

    void send(const NetworkMessage& message) { m_socket->write(frameOf(message)); }

    // Sends the request, then looks at no more than two messages for a LoginResponse and drops any
    // other. Null means that nothing arrived in time or that neither message was the response. The
    // caller must have sent the handshake before.
    std::unique_ptr<LoginResponse> login(const QString& userName, const QString& password)
    {
        send(LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
        // The handshake's answer comes first.
        for (int i = 0; i < 2; ++i) {
            // A read happens just when nothing is left over. If the handshake's answer and the
            // login's arrive together, the second round takes the login's from m_pending without
            // waiting on the socket.
            if (m_pending.isEmpty())
                m_pending = readEnvelopes(m_socket.get(), m_buffer, 1);
            if (m_pending.isEmpty())
                return nullptr;
            // The parsed message is owned at once, so a skipped one is freed at the end of the
            // round. One that cannot be parsed is null and still uses up one of the two rounds.
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(m_pending.takeFirst()));
            // The type check is what makes the static_cast valid; release() then hands the same
            // object to the result without a second owner.
            if (message && message->type() == NetworkMessageType::LoginResponse)
                return std::unique_ptr<LoginResponse>(static_cast<LoginResponse*>(message.release()));
        }
        return nullptr;
    }

private:
    std::unique_ptr<QSslSocket> m_socket;
    // Octets kept between calls of readEnvelopes, so a message that arrives in pieces can be
    // completed by a later read.
    QByteArray m_buffer;
    QList<QByteArray> m_pending;
};
}

// The slapd, the engine and its database live for the whole run, while each test and each data row
// gets its own server and processor. Accounts and directory options are stored in the engine and
// so carry over: a test sets the options it needs and removes the accounts it caused.
class tst_DirectoryLogin : public QObject
{
    Q_OBJECT

private:
    // Declared first and therefore destroyed last: the slapd's directory and the engine's database
    // lie inside it and must be given up before it is removed.
    QTemporaryDir m_dir;
    Slapd m_slapd;
    std::unique_ptr<Engine> m_engine;
    // Owns the server and the processor of the current test; resetting it ends both.
    std::unique_ptr<QObject> m_parent;
    // Borrowed from m_parent: valid from init() to cleanup(), dangling between tests.
    KorvelServer* m_server = nullptr;

    // Takes effect on a running server too, as the options are read from the engine the server was
    // given; optionsChangeEndsTheLoginOnce() depends on a login in progress being told of the
    // change.
    void setOptions(const DirectoryServerOptions& directoryOptions)
    {
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions);
    }

    // The returned pointer is never null, but its client may be unconnected. The handshake is sent
    // without reading its answer, which stays in the stream for DirectoryClient::login() to skip.
    std::unique_ptr<DirectoryClient> connectHandshaken()
    {
        // The port was chosen by the system in init(), so it is asked of the server. The server's
        // own certificate is passed as the trusted one because it is self-signed.
        auto client = std::make_unique<DirectoryClient>(m_server->listenHostPort().port(),
                                               m_server->sslCertificateManager()->sslCertificate().certificate());
        if (client->isConnected())
            client->send(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), {1, 3}));
        return client;
    }

    // The login's response, the handshake's answer skipped.
    std::unique_ptr<LoginResponse> login(const QString& userName, const QString& password)
    {
        // A new connection for each login, closed when this returns; the response outlives it, as
        // it is owned separately.
        auto client = connectHandshaken();
        if (!client->isConnected())
            return nullptr;
        return client->login(userName, password);
    }

    // Reads the engine directly, past the server. An unknown name gives a null User, which the
    // tests use to prove that no account was written.
    User user(const QString& name) { return m_engine->userEngine()->findUserByUserName(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the first hash is made, so the local account below and the accounts written
        // by directory logins use the same cost.
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
        QDir().mkpath(m_dir.filePath(QStringLiteral("slapd")));
        QVERIFY(m_slapd.start(m_dir.filePath(QStringLiteral("slapd"))));
        // The number %1 stands three times and is replaced in each place: "twin" gives uid twin,
        // cn twin and sn Sn-twin. The text ends with a single line break, so further attributes
        // can follow directly.
        const QString person = QStringLiteral("objectClass: inetOrgPerson\nuid: %1\ncn: %1\nsn: Sn-%1\nuserPassword: %2\n");
        // Parents come before their children, and a blank line parts the entries, hence the
        // leading line break where one follows a person. The name twin exists under both ou=a and
        // ou=b, so a search of the subtree finds two entries; admin collides with the local
        // account, and "john smith" has a space in it.
        QVERIFY(m_slapd.add(QStringLiteral("dn: %1\nobjectClass: organizationalUnit\nou: login\n\n"
                                           "dn: ou=a,%1\nobjectClass: organizationalUnit\nou: a\n\n"
                                           "dn: ou=b,%1\nobjectClass: organizationalUnit\nou: b\n\n"
                                           "dn: uid=jdoe,%1\n")
                                .arg(Base)
                                .toUtf8()
                            + person.arg(QStringLiteral("jdoe"), JdoePassword).toUtf8()
                            + QStringLiteral("givenName: John\nmail: jdoe@example.com\n\n").toUtf8()
                            + QStringLiteral("dn: uid=twin,ou=a,%1\n").arg(Base).toUtf8()
                            + person.arg(QStringLiteral("twin"), JdoePassword).toUtf8()
                            + QStringLiteral("\ndn: uid=twin,ou=b,%1\n").arg(Base).toUtf8()
                            + person.arg(QStringLiteral("twin"), JdoePassword).toUtf8()
                            + QStringLiteral("\ndn: uid=admin,%1\n").arg(Base).toUtf8()
                            + person.arg(QStringLiteral("admin"), JdoePassword).toUtf8()
                            + QStringLiteral("\ndn: uid=john smith,%1\n").arg(Base).toUtf8()
                            + person.arg(QStringLiteral("john smith"), JdoePassword).toUtf8()));
        // Without the slapd's own authority among the trusted ones, the ldaps rows would fail at
        // the TLS handshake instead of reaching the answer they test.
        CaCertificateLoader::loadExtraCaCertificates({m_slapd.caCertificateFile()});
        auto* storage = new StorageImpl(m_dir.filePath(QStringLiteral("korvel.db")), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        UserEngine* users = m_engine->userEngine();
        // The local admin has the password "local", the directory's admin has JdoePassword. A
        // login that succeeds in the directory therefore cannot be mistaken for one that matched
        // the local account.
        users->createUser(User(users->nextUserId(), QStringLiteral("admin"), PasswordHash::make(QStringLiteral("local")),
                               UserStatus::Active, true, UserProperties(), 1, 1));
    }

    void init()
    {
        m_parent = std::make_unique<QObject>();
        // Port 0 avoids clashes with other processes. Starting anew for each row also leaves the
        // session pool empty, which statuses() relies on when it expects a count of 0.
        m_server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                       m_dir.filePath(QStringLiteral("attachments")), 1800, 604800),
                                    m_engine.get(), m_parent.get());
        m_server->restartTcpUdpListeners();
        auto* processor = new NetworkMessageProcessor(m_server, m_parent.get());
        // Without this connection the server would receive the requests but nothing would answer
        // them, and login() would return null.
        connect(m_server, &KorvelServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
    }

    void cleanup()
    {
        // The server and the processor go first, since the check in the next line is about socket
        // workers they leave behind.
        m_parent.reset();
        QVERIFY(socketWorkersEnded());
        // The timeouts are static and outlive the routine, so the 500 ms of one test would
        // otherwise apply to the next, whose logins go to a real slapd.
        LoginViaDirectoryServerRoutine::setTimeouts(LoginViaDirectoryServerRoutine::DefaultBindTimeoutMillis,
                                                    LoginViaDirectoryServerRoutine::DefaultSearchTimeoutMillis);
    }

    // The engine can go now, as the last server that used it was destroyed in cleanup(), and its
    // database directory still exists.
    void cleanupTestCase() { m_engine.reset(); }

    void statuses_data()
    {
        QTest::addColumn<QString>("directory"); // "ldap", "ldaps", "closed", "bad admin", "silent"
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("unreachable") << "closed" << "jdoe" << JdoePassword << int(LoginResponseStatus::DirectoryServerUnavailableError);
        QTest::newRow("bad admin password") << "bad admin" << "jdoe" << JdoePassword
                                            << int(LoginResponseStatus::DirectoryServerMisconfigurationError);
        // The one row over plain LDAP to the slapd; the others that reach it use TLS.
        QTest::newRow("no entry") << "ldap" << "nobody" << JdoePassword << int(LoginResponseStatus::NoSuchUserError);
        QTest::newRow("two entries") << "ldaps" << "twin" << JdoePassword
                                     << int(LoginResponseStatus::DirectoryServerDuplicateUsersError);
        // The password is refused without a bind: a directory may take a bind with a name and an
        // empty password as anonymous and report success.
        QTest::newRow("empty password") << "ldaps" << "jdoe" << ""
                                        << int(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        QTest::newRow("wrong password") << "ldaps" << "jdoe" << "guess-x7"
                                        << int(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        QTest::newRow("silent peer") << "silent" << "jdoe" << JdoePassword
                                     << int(LoginResponseStatus::DirectoryServerUnavailableError);
        // The same wait as in the row above but one step later: an unanswered bind means the
        // server is unavailable, an unanswered search after a good bind is a search error.
        QTest::newRow("search not answered") << "no search answer" << "jdoe" << JdoePassword
                                             << int(LoginResponseStatus::DirectoryServerUserSearchError);
        QTest::newRow("user connection lost") << "drops user" << "jdoe" << JdoePassword
                                              << int(LoginResponseStatus::DirectoryServerUnavailableError);
        // Refused before the bind as a name that is no account is: a right password tells nothing.
        QTest::newRow("unsupported user name") << "ldaps" << "john smith" << JdoePassword
                                               << int(LoginResponseStatus::NoSuchUserError);
        // Not found locally as typed, so the directory's; the local account keeps its own.
        QTest::newRow("local administrator's name") << "ldaps" << "Admin" << JdoePassword
                                                    << int(LoginResponseStatus::DirectoryServerUnsupportedUserNameError);
    }

    // Each row is a refusal, so the test checks the status and also that nothing was left behind:
    // no session, no new account, the local admin unchanged, and no password in the log.
    void statuses()
    {
        QFETCH(QString, directory);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, status);
        // Half a second for the bind and half a second for the search, so the rows with a silent
        // peer end soon. It must be set before the login starts.
        LoginViaDirectoryServerRoutine::setTimeouts(500, 500);
        // The three are made for each row, whether used or not, and live to its end, so the peer
        // stays reachable while the login waits.
        ScriptedDirectory silent(ScriptedDirectory::Silent);
        ScriptedDirectory noSearchAnswer(ScriptedDirectory::NoSearchAnswer);
        ScriptedDirectory dropsUser(ScriptedDirectory::DropsUser);
        // Names not listed here fall through to ldaps at the end; a new kind of directory in the
        // data needs its own branch.
        if (directory == QLatin1String("closed"))
            setOptions(options(closedPort(), false));
        else if (directory == QLatin1String("bad admin"))
            setOptions(options(m_slapd.ldapsPort(), true, QStringLiteral("wrong")));
        else if (directory == QLatin1String("silent"))
            setOptions(options(silent.port(), false));
        else if (directory == QLatin1String("no search answer"))
            setOptions(options(noSearchAnswer.port(), false));
        else if (directory == QLatin1String("drops user"))
            setOptions(options(dropsUser.port(), false));
        else if (directory == QLatin1String("ldap"))
            setOptions(options(m_slapd.ldapPort(), false));
        else
            setOptions(options(m_slapd.ldapsPort(), true));
        // Taken before the login, to be compared as a whole afterwards.
        const User adminBefore = user(QStringLiteral("admin"));

        // Has to exist before the login, or the lines about binding would be missed.
        LogCapture log;
        const auto response = login(userName, password);
        QVERIFY(response);
        QCOMPARE(int(response->status().intValue()), status);
        QVERIFY(response->userSessionId().isEmpty());
        QCOMPARE(response->userId(), qint64(-1));
        QCOMPARE(m_server->userSessionPool()->userSessionCount(), 0);
        QVERIFY(user(QStringLiteral("jdoe")).isNull());
        QCOMPARE(user(QStringLiteral("admin")), adminBefore);
        // The user's own binding only once the directory found exactly one entry and a password.
        const QStringList userBinds = log.texts().filter(QStringLiteral("Directory Server binding, DN:  \"uid="));
        // The admin row is among them because its entry and password are right: the user is bound
        // first and refused for the local name afterwards. The filter depends on the exact wording
        // of the log line, so a change there makes these three rows fail.
        const bool userBound = QTest::currentDataTag() == QLatin1String("wrong password")
                               || QTest::currentDataTag() == QLatin1String("local administrator's name")
                               || QTest::currentDataTag() == QLatin1String("user connection lost");
        QCOMPARE(userBinds.size(), userBound ? 1 : 0);
        // An empty password is contained in any text, so that row must be left out of the search
        // or it would fail on the first line logged.
        for (const QString& text : log.texts())
            QVERIFY2(password.isEmpty() || !text.contains(password), qPrintable(text));
    }

    // Typed with capitals: the account is written and looked up under the lower-cased name, and a
    // second login with the same password keeps the stored (salted) form.
    void successTypedWithCapitals()
    {
        setOptions(options(m_slapd.ldapsPort(), true));
        const auto first = login(QStringLiteral("JDoe"), JdoePassword);
        QVERIFY(first);
        QCOMPARE(first->status(), LoginResponseStatus::Success);
        const User jdoe = user(QStringLiteral("jdoe"));
        QVERIFY(!jdoe.isNull());
        QCOMPARE(first->userId(), jdoe.userId());
        QCOMPARE(first->userSessionId().size(), 32);
        QVERIFY(jdoe.properties().isUserFromDirectoryServer());
        QCOMPARE(jdoe.properties().firstName(), QStringLiteral("John"));
        QVERIFY(PasswordHash::verify(JdoePassword, jdoe.passwordHash()));
        // The pool is asked on the server itself, which shows that the identifier sent to the
        // client belongs to a live session of this user.
        UserSession* session = m_server->userSessionPool()->findUserSession(first->userSessionId());
        QVERIFY(session);
        QCOMPARE(session->userId(), jdoe.userId());

        const auto second = login(QStringLiteral("jdoe"), JdoePassword);
        QVERIFY(second);
        QCOMPARE(second->status(), LoginResponseStatus::Success);
        QCOMPARE(user(QStringLiteral("jdoe")), jdoe);

        // With the directory off, the hash of the last directory login serves the local login.
        DirectoryServerOptions off = options(m_slapd.ldapsPort(), true);
        // Built again from the same values with the first argument false, so the directory is
        // switched off and nothing else changes.
        off = DirectoryServerOptions(false, off.hostPort(), true, RootDn, RootPassword, Base, QStringLiteral("uid"), false,
                                     3600000, off.fieldMapping());
        setOptions(off);
        const auto local = login(QStringLiteral("jdoe"), JdoePassword);
        QVERIFY(local);
        QCOMPARE(local->status(), LoginResponseStatus::Success);

        UserEngine* users = m_engine->userEngine();
        User suspended = user(QStringLiteral("jdoe"));
        // The password is still right and the directory is switched on again below, so the refusal
        // can come from the account's status alone.
        suspended.setStatus(UserStatus::Suspended);
        users->updateUser(suspended);
        setOptions(options(m_slapd.ldapsPort(), true));
        const auto refused = login(QStringLiteral("jdoe"), JdoePassword);
        QVERIFY(refused);
        QCOMPARE(refused->status(), LoginResponseStatus::AccountIsNotActiveError);
        // The engine is shared, and statuses() expects no account named jdoe.
        users->deleteUser(jdoe.userId());
        // Polled, because the account may still be found for a moment after deleteUser() returns.
        QTRY_VERIFY(user(QStringLiteral("jdoe")).isNull());
    }

    // Scope 2, deref 3, no size limit, 8 seconds, the equality filter on the name as typed, and
    // the attributes the synchronisation reads.
    void searchParameters()
    {
        ScriptedDirectory directory(ScriptedDirectory::NoSearchAnswer);
        setOptions(options(directory.port(), false));
        LoginViaDirectoryServerRoutine::setTimeouts(500, 500);
        const auto response = login(QStringLiteral("JDoe"), JdoePassword);
        QVERIFY(response);
        QCOMPARE(response->status(), LoginResponseStatus::DirectoryServerUserSearchError);
        // The order counts, as the request is compared octet by octet: the user name attribute
        // first, then the mapped ones in the order of allValues(). Keys without an attribute are
        // left out.
        QList<QString> attributes{QStringLiteral("uid")};
        for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
            const QString name = DirectoryFieldMapping::defaultMapping().attrNameByUserPropertyKey(key);
            if (!name.isEmpty())
                attributes.append(name);
        }
        const LdapSearchParameters expected(
            Base, LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways, 0, 8, false,
            QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(QStringLiteral("uid"), "JDoe")), attributes);
        // Number 2, because the bind was number 1. The expected request is encoded by the same
        // classes, so this checks the parameters, not the encoding. An additional request received
        // by then would also make the two differ. The spaced hexadecimal form keeps a failure
        // readable.
        QCOMPARE(directory.search().toHex(' '),
                 ldap_impl::LDAPMessageEnvelope::fromMessage(ldap_impl::LDAPMessageSearchRequest(2, expected))
                     .toByteArray()
                     .toHex(' '));
    }

    // A change of the directory options ends a waiting login with 6, once; an event after the
    // answer (in the same turn, while the routine still exists) and a bind answer arriving late
    // change nothing: no second answer, no search.
    void optionsChangeEndsTheLoginOnce()
    {
        ScriptedDirectory silent(ScriptedDirectory::Silent);
        setOptions(options(silent.port(), false));
        LoginRequest request(7, QStringLiteral("jdoe"), JdoePassword, ClientType::LinuxDesktop, QString(), false);
        // The routine is run directly, without a client, so its done signal can be observed. It
        // deletes itself, and the QPointer shows when.
        QPointer<LoginViaDirectoryServerRoutine> routine = new LoginViaDirectoryServerRoutine(request, m_server);
        QList<int> statuses;
        // The handler runs inside the emission, while the routine is still on the call stack, so
        // the change of options made in it reaches a routine that has just answered.
        connect(routine.data(), &LoginViaDirectoryServerRoutine::done, this,
                [&](const LoginResponse& response, UserSession* session) {
                    QVERIFY(!session);
                    statuses.append(response.status().intValue());
                    // Late: a second change, while the routine still exists, and the bind's answer.
                    setOptions(options(m_slapd.ldapPort(), false));
                    silent.answerBindNow();
                });
        routine->start();
        QTest::qWait(200); // connected and binding, never answered
        QVERIFY(statuses.isEmpty());
        // The port is the same and the TLS flag differs, which is enough to count as a change.
        setOptions(options(silent.port(), true));
        // Compared without returning to the event loop, so the answer has to be given within the
        // call of setOptions() itself.
        QCOMPARE(statuses, QList<int>{LoginResponseStatus::DirectoryServerUnavailableError});
        QTRY_VERIFY(routine.isNull()); // deleted later
        // Time for the late bind answer to arrive and for a search to be sent if the routine
        // wrongly went on; without it the two checks below could pass too early.
        QTest::qWait(100);
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(silent.reads(), 1); // the bind, and no search after the late answer
    }
};

KORVEL_TEST_CLASS(tst_DirectoryLogin)
#include "tst_directorylogin.moc"
