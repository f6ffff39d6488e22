/*
 * Runs the LDAP client against two kinds of server: a real slapd with two seeded people for
 * behaviour that needs a directory, and a scripted loopback peer for exact request octets, split
 * messages, junk and dropped connections. The slapd is started once and shared, so a test that
 * writes to it has to remove its entry again. A client bound to the scripted peer has already
 * spent message id 1, so its first operation and the answers to it carry id 2. Expected log lines
 * are registered before the call that causes them, because one that never comes fails the test.
 */
#include <test_support/TestMain.h>

#include "LdapServerReplies.h"
#include "OpenSslTool.h"
#include "Slapd.h"

#include <ldap/LdapClient.h>
#include <ldap/LdapOperationResult.h>
#include <ldap/LdapSearchResults.h>
#include <ldap/impl/LDAPClientImpl.h>
#include <ldap/impl/LDAPMessage.h>

#include <qtaux_network/CaCertificateLoader.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>

using ldap_impl::LDAPClientImpl;

namespace
{
// protocolOp is the whole tag octet, not just the tag number: 0x61 is application class,
// constructed, number 1, a bind response. In the same way 0x64 is a search entry, 0x65 the end of
// a search and 0x73 a search reference. messageId has to be that of the request being answered.
QByteArray response(int messageId, char protocolOp, const QByteArray& body)
{
    return ldapResponse(messageId, protocolOp, body);
}

// Fits a bind response and the end of a search alike, since both carry the same result fields; the
// tag handed to response() decides which one the client sees.
QByteArray success()
{
    return ldapSuccess();
}

// One fixed attribute is enough, because the tests on the scripted peer tell entries apart by
// their DN.
QByteArray entry(const QString& dn)
{
    return ldapEntry(dn, QStringLiteral("cn"), QByteArray("x"));
}

// A whole-subtree search also covers its base entry; the presence filter on uid keeps that one
// out, so exactly the people come back. Size limit 0 asks for no limit, and the time limit is 8
// seconds.
LdapSearchParameters peopleSearch()
{
    return LdapSearchParameters(QStringLiteral("ou=people,dc=example,dc=com"), LdapSearchScope::WholeSubtree,
                                LdapDerefAliases::DerefAlways, 0, 8, false,
                                QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid"))),
                                {QStringLiteral("uid"), QStringLiteral("mail")});
}


// A scripted directory server on a loopback port: the test reads what the client sent and writes
// chosen octets back.
class ScriptedPeer
{
public:
    // Port 0 lets the system choose a free port. Listening starts here so that port() has an
    // answer before the client is told where to connect.
    ScriptedPeer() { m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    bool accept()
    {
        // A connection that is already queued is looked for first, because waitForNewConnection
        // waits for a further one. That wait blocks without running the test's event loop, so the
        // client handles its own signals in a later wait.
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(10000))
            return false;
        m_socket.reset(m_server.nextPendingConnection());
        return true;
    }
    // The octets of `size` request bytes, waiting on the event loop so the client can run.
    QByteArray read(qsizetype size)
    {
        // On a timeout the octets that did arrive are returned behind a text, so the caller's
        // comparison fails and shows how far the client got.
        if (!QTest::qWaitFor([&] { return m_socket->bytesAvailable() >= size; }, 10000))
            return "timed out: " + m_socket->readAll();
        // Takes exactly the octets asked for and leaves the rest queued, so a wrong size in one
        // step shifts what the next read returns.
        return m_socket->read(size);
    }
    void write(const QByteArray& octets)
    {
        m_socket->write(octets);
        // Hands the octets to the system at once instead of at the next turn of the event loop,
        // which keeps two writes with a wait between them apart.
        m_socket->flush();
    }
    QTcpSocket& socket() { return *m_socket; }

private:
    QTcpServer m_server;
    // The server is also the QObject parent of this socket. Declared after m_server, the pointer
    // is destroyed first and takes the socket out of its parent; in the other order the socket
    // would be deleted twice.
    std::unique_ptr<QTcpSocket> m_socket;
};
}

class tst_LdapClient : public QObject
{
    Q_OBJECT

private:
    // Holds the server's configuration and database. It is declared before m_slapd so that the
    // server is destroyed while its folder still exists.
    QTemporaryDir m_folder;
    Slapd m_slapd;

    // A client bound as the administrator over plain TCP.
    std::unique_ptr<LdapClient> boundClient(bool tls = false)
    {
        // Failure is reported as null, since QVERIFY can't be used in a function that returns a
        // value; the calling test has to check the pointer before using it.
        std::unique_ptr<LdapClient> client(LdapClient::create(nullptr));
        // The warning is expected for the plain connection alone: registering it for TLS too would
        // fail the test, as it would never be logged.
        if (!tls)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        client->connect(QStringLiteral("127.0.0.1"), tls ? m_slapd.ldapsPort() : m_slapd.ldapPort(), tls);
        if (!QTest::qWaitFor([&] { return client->state() == LdapClient::Connected; }, 10000))
            return nullptr;
        client->bind(QLatin1String(Slapd::AdminDn), QLatin1String(Slapd::AdminPassword));
        if (!QTest::qWaitFor([&] { return client->state() == LdapClient::Bound; }, 10000))
            return nullptr;
        return client;
    }

    // A client connected to a scripted peer and bound by its answer.
    std::unique_ptr<LDAPClientImpl> boundToPeer(ScriptedPeer& peer)
    {
        // Returns null when a step fails, as boundClient() does. The steps have to keep this
        // order: the peer accepts, the client reports Connected, the bind is read, and then it is
        // answered.
        auto client = std::make_unique<LDAPClientImpl>(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        client->connect(QStringLiteral("127.0.0.1"), peer.port(), false);
        if (!peer.accept() || !QTest::qWaitFor([&] { return client->state() == LdapClient::Connected; }, 10000))
            return nullptr;
        client->bind(QStringLiteral("cn=a"), QStringLiteral("p"));
        // The bind request for "cn=a" and "p" is 19 octets: 2 for the outer header, 3 for the
        // message id, 2 for the operation header, 3 for the version, 6 for the DN and 3 for the
        // password. Reading them away makes the next read() begin at the next request.
        peer.read(19);
        // Id 1 is the client's first request; an answer under another id wouldn't complete the
        // bind.
        peer.write(response(1, 0x61, success()));
        if (!QTest::qWaitFor([&] { return client->state() == LdapClient::Bound; }, 10000))
            return nullptr;
        return client;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(m_slapd.start(m_folder.path()));
        // The LDIF holds the two people but not their parent, so start() must already have created
        // ou=people, or the server would refuse both entries.
        QVERIFY(m_slapd.add("dn: uid=jdoe,ou=people,dc=example,dc=com\nobjectClass: inetOrgPerson\nuid: jdoe\ncn: John Doe\n"
                            "sn: Doe\nmail: jdoe@example.com\nuserPassword: jpass\n\n"
                            "dn: uid=jsmith,ou=people,dc=example,dc=com\nobjectClass: inetOrgPerson\nuid: jsmith\n"
                            "cn: Jane Smith\nsn: Smith\n"));
        // Has to follow start(), which makes the CA file. Without it the ldaps row of
        // statesAndSearch would end in a refused certificate.
        CaCertificateLoader::loadExtraCaCertificates({m_slapd.caCertificateFile()});
    }

    void statesAndSearch_data()
    {
        // Both rows take the same path through the client; they differ in the port and in the log
        // lines expected on connecting.
        QTest::addColumn<bool>("tls");
        QTest::newRow("ldap") << false;
        QTest::newRow("ldaps") << true;
    }

    void statesAndSearch()
    {
        QFETCH(bool, tls);
        const quint16 port = tls ? m_slapd.ldapsPort() : m_slapd.ldapPort();
        // The quotes belong to the expected text, because Qt's debug stream prints a QString in
        // quotes.
        const QString connection = QStringLiteral("\"127.0.0.1:%1\"").arg(port);
        std::unique_ptr<LdapClient> client(LdapClient::create(nullptr));
        QList<int> states;
        // The slot reads state() instead of taking an argument, so it also checks that the new
        // state is already in place when the signal is emitted.
        connect(client.get(), &LdapClient::stateChanged, this, [&] { states.append(client->state()); });
        QCOMPARE(client->state(), LdapClient::Disconnected);
        if (tls) {
            // The two spaces are intended: the logged text ends in one and the debug stream puts
            // another before the next value. These texts are compared exactly.
            QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Connected to:  ") + connection));
            QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Encrypted connection:  ") + connection));
        } else {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("LDAP connection is not encrypted, passwords are sent in "
                                                           "clear text, connection:  ") + connection));
            QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Connected to:  ") + connection));
        }
        client->connect(QStringLiteral("127.0.0.1"), port, tls);
        // Searching needs the Bound state. Before that the client returns null, both here while
        // connecting and below while connected but not bound.
        QVERIFY(!client->search(peopleSearch()));
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Connected, 10000);
        client->connect(QStringLiteral("127.0.0.1"), port, tls); // ignored while connected
        QVERIFY(!client->search(peopleSearch()));
        client->bind(QLatin1String(Slapd::AdminDn), QLatin1String(Slapd::AdminPassword));
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Bound, 10000);
        // The exact list shows that the second connect() and the refused searches caused no state
        // change of their own.
        QCOMPARE(states, (QList<int>{LdapClient::Connected, LdapClient::Bound}));

        std::unique_ptr<LdapSearchResults> results(client->search(peopleSearch()));
        QVERIFY(results);
        // The answer can't have been handled yet, because the event loop hasn't run since the
        // request; this also leaves time to attach the spy before the first change.
        QCOMPARE(results->state(), LdapSearchResults::InProgress);
        QSignalSpy done(results.get(), &LdapSearchResults::stateChanged);
        QTRY_COMPARE_WITH_TIMEOUT(results->state(), LdapSearchResults::Done, 10000);
        // Two entries arrive before the end, yet the state changes once: adding an entry is not a
        // state change.
        QCOMPARE(done.count(), 1);
        QCOMPARE(results->result().code(), LdapResultCode(LdapResultCode::Success));
        QStringList dns;
        for (const LdapSearchResultEntry& found : results->entries())
            dns.append(found.objectName);
        // A server may return entries in whatever order it likes, so they are sorted before the
        // comparison.
        dns.sort();
        QCOMPARE(dns, (QStringList{QStringLiteral("uid=jdoe,ou=people,dc=example,dc=com"),
                                   QStringLiteral("uid=jsmith,ou=people,dc=example,dc=com")}));

        // Takes effect at once: the state is Connected again, and has been announced, without the
        // event loop running in between.
        client->unbind();
        QCOMPARE(client->state(), LdapClient::Connected);
        QCOMPARE(states.last(), int(LdapClient::Connected));
    }

    void refusedBinds_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logged");
        // The refusal comes from the server here, so the client logs its result; in the next row
        // the client refuses by itself and logs no such line, which is what the last column tells.
        QTest::newRow("wrong password") << QStringLiteral("uid=jdoe,ou=people,dc=example,dc=com") << QStringLiteral("nope")
                                        << true;
        // An unauthenticated bind would succeed without any check: never sent.
        QTest::newRow("empty password") << QStringLiteral("uid=jdoe,ou=people,dc=example,dc=com") << QString() << false;
    }

    void refusedBinds()
    {
        QFETCH(QString, dn);
        QFETCH(QString, password);
        QFETCH(bool, logged);
        std::unique_ptr<LdapClient> client(LdapClient::create(nullptr));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        client->connect(QStringLiteral("127.0.0.1"), m_slapd.ldapPort(), false);
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Connected, 10000);
        if (logged)
            QTest::ignoreMessage(QtDebugMsg, "LDAP bind error, result:  \"m_code=InvalidCredentials (49), m_dn=, "
                                             "m_diagnosticMessage=\"");
        client->bind(dn, password);
        // Even the empty password, refused without asking the server, isn't reported from inside
        // bind(): the state changes later, from the event loop, so a caller sees both kinds of
        // refusal the same way.
        QCOMPARE(client->state(), LdapClient::Connected);
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::BindFailed, 10000);
        QVERIFY(!client->search(peopleSearch()));
        // A failed bind is final for this client: correct credentials don't bring it out of
        // BindFailed, so another attempt needs a new client.
        client->bind(QLatin1String(Slapd::AdminDn), QLatin1String(Slapd::AdminPassword));
        // No signal marks a bind that is ignored, so a short wait gives an unwanted answer time to
        // arrive before the state is checked.
        QTest::qWait(50);
        QCOMPARE(client->state(), LdapClient::BindFailed);
    }

    void writeOperations()
    {
        const auto client = boundClient();
        QVERIFY(client);
        // Takes ownership of the operation and waits for its end. A refused call (null), a failed
        // operation and a timeout all come back as Other, a code that no comparison below expects.
        const auto finish = [](LdapOperationResult* operation) {
            std::unique_ptr<LdapOperationResult> owned(operation);
            if (!owned || !QTest::qWaitFor([&] { return owned->state() == LdapOperationResult::Done; }, 10000))
                return LdapResultCode(LdapResultCode::Other);
            return owned->result().code();
        };
        const QString dn = QStringLiteral("uid=new,ou=people,dc=example,dc=com");
        QCOMPARE(finish(client->add(dn, {LdapAttribute(QStringLiteral("objectClass"), {"inetOrgPerson"}),
                                         LdapAttribute(QStringLiteral("uid"), {"new"}),
                                         LdapAttribute(QStringLiteral("cn"), {"New One"}),
                                         LdapAttribute(QStringLiteral("sn"), {"One"})})),
                 LdapResultCode(LdapResultCode::Success));
        // The effect is read with ldapsearch and not with the client under test, so an error the
        // client makes both in writing and in reading can't cancel itself out.
        QVERIFY(m_slapd.search(QStringLiteral("(uid=new)"), {QStringLiteral("sn")}).contains("sn: One"));

        LdapModifyOption replace;
        // The record is filled field by field, and isNull has to be cleared by hand to mark it as
        // holding an operation.
        replace.isNull = false;
        replace.operation = LdapModifyOption::Replace;
        replace.attribute = LdapAttribute(QStringLiteral("sn"), {"Two"});
        QCOMPARE(finish(client->modify(dn, {replace})), LdapResultCode(LdapResultCode::Success));
        QVERIFY(m_slapd.search(QStringLiteral("(uid=new)"), {QStringLiteral("sn")}).contains("sn: Two"));

        // Both outcomes of a compare are result codes of a completed operation. "Two" is the value
        // just written and "One" the one it replaced, so the pair also confirms the replace.
        QCOMPARE(finish(client->compare(dn, QStringLiteral("sn"), "Two")), LdapResultCode(LdapResultCode::CompareTrue));
        QCOMPARE(finish(client->compare(dn, QStringLiteral("sn"), "One")), LdapResultCode(LdapResultCode::CompareFalse));

        // True asks the server to drop the old naming value, and the empty last argument leaves
        // the entry under its present parent.
        QCOMPARE(finish(client->modifyDN(dn, QStringLiteral("uid=renamed"), true, QString())),
                 LdapResultCode(LdapResultCode::Success));
        QVERIFY(m_slapd.search(QStringLiteral("(uid=renamed)")).contains("dn: uid=renamed,ou=people,dc=example,dc=com"));
        // Checks the dropped naming value too: had it been kept, the renamed entry would still
        // hold uid "new" and this search would find it.
        QVERIFY(!m_slapd.search(QStringLiteral("(uid=new)")).contains("dn:"));

        const QString renamed = QStringLiteral("uid=renamed,ou=people,dc=example,dc=com");
        // Also cleans up: statesAndSearch compares the complete list of people, so an entry left
        // behind would break it.
        QCOMPARE(finish(client->deleteEntry(renamed)), LdapResultCode(LdapResultCode::Success));
        QVERIFY(!m_slapd.search(QStringLiteral("(uid=renamed)")).contains("dn:"));
        // An error code from the server still ends the operation as Done; Failed is what handles
        // become when the connection is lost.
        QCOMPARE(finish(client->deleteEntry(renamed)), LdapResultCode(LdapResultCode::NoSuchObject));

        std::unique_ptr<LdapSearchResults> none(client->search(LdapSearchParameters(
            QStringLiteral("ou=nowhere,dc=example,dc=com"), 2, 0, 0, 0, false,
            QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid"))), {})));
        QTRY_COMPARE_WITH_TIMEOUT(none->state(), LdapSearchResults::Done, 10000);
        QVERIFY(none->entries().isEmpty());
        QCOMPARE(none->result().code(), LdapResultCode(LdapResultCode::NoSuchObject));
    }

    void tlsRefusals_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("foreignCa");
        QTest::newRow("host name mismatch") << QStringLiteral("localhost") << false;
        QTest::newRow("unknown CA") << QStringLiteral("127.0.0.1") << true;
    }

    void tlsRefusals()
    {
        QFETCH(QString, host);
        QFETCH(bool, foreignCa);
        quint16 port = m_slapd.ldapsPort();
        QSslServer foreign;
        QTemporaryDir folder;
        if (foreignCa) {
            const QString key = folder.filePath(QStringLiteral("k.pem"));
            const QString certificate = folder.filePath(QStringLiteral("c.pem"));
            // A self-signed certificate for the very address the client connects to, so the name
            // check passes; it is never loaded as a CA, which leaves the issuer as the reason for
            // the refusal.
            QCOMPARE(runOpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                 "-keyout", key, "-out", certificate, "-subj", "/CN=127.0.0.1", "-addext",
                                 "subjectAltName=IP:127.0.0.1", "-days", "2"})
                         .exitCode,
                     0);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(readTestFile(certificate)));
            configuration.setPrivateKey(QSslKey(readTestFile(key), QSsl::Ec));
            foreign.setSslConfiguration(configuration);
            QVERIFY(foreign.listen(QHostAddress::LocalHost, 0));
            port = foreign.serverPort();
        }
        std::unique_ptr<LdapClient> client(LdapClient::create(nullptr));
        // Three lines are expected in both rows. "Connected to" is among them although the
        // connection fails, because TCP is up before the certificate is judged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TLS certificate of the directory server refused:")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error ")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Connected to: ")));
        client->connect(host, port, true);
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Error, 10000);
    }

    void refusedOperationsTakeNoId()
    {
        ScriptedPeer peer;
        const auto client = boundToPeer(peer);
        QVERIFY(client);
        QTest::ignoreMessage(QtCriticalMsg, "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute "
                                            "name:  \"sn\"");
        // One attribute without values is enough to refuse the whole add, even next to a good one;
        // null is returned and nothing goes to the peer.
        QVERIFY(!client->add(QStringLiteral("cn=x"), {LdapAttribute(QStringLiteral("cn"), {"x"}),
                                                      LdapAttribute(QStringLiteral("sn"), {})}));
        LdapModifyOption empty;
        empty.isNull = false;
        empty.attribute = LdapAttribute(QStringLiteral("mail"), {});
        QTest::ignoreMessage(QtCriticalMsg, "Can't do LDAP MODIFY operation with empty LdapAttribute values, LdapAttribute "
                                            "name:  \"mail\"");
        QVERIFY(!client->modify(QStringLiteral("cn=x"), {empty}));
        // The next request still carries id 2.
        std::unique_ptr<LdapOperationResult> deletion(client->deleteEntry(QStringLiteral("cn=x")));
        // These 11 octets are the complete delete request, with 020102 as its message id. An id
        // taken by either refused call would show as 3 or 4 here, and a request sent for one of
        // them would be read first.
        QCOMPARE(peer.read(11).toHex(' '), QByteArray::fromHex("30090201024A04636E3D78").toHex(' '));
    }

    void anonymousBindIsSent()
    {
        ScriptedPeer peer;
        LDAPClientImpl client(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        QTest::ignoreMessage(QtWarningMsg, "You set LDAP port 636 AND NOT using SSL, double check that you DON'T NEED SSL "
                                           "for this port.");
        // The warning only: the connection goes where it was asked to, here a refused port.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error  \"Connection refused\"")));
        // Needs a machine where nothing listens on port 636. The refused connection shows that the
        // port number neither turns on TLS nor sends the client elsewhere.
        client.connect(QStringLiteral("127.0.0.1"), 636, false);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), LdapClient::Error, 10000);
        LDAPClientImpl second(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        second.connect(QStringLiteral("127.0.0.1"), peer.port(), false);
        QVERIFY(peer.accept());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), LdapClient::Connected, 10000);
        // With the DN empty as well this is an anonymous bind, which is sent, unlike a DN with an
        // empty password, which the client refuses itself.
        second.bind(QString(), QString());
        // Length 0C is 12 octets: 3 for the id, 2 for the operation header, 3 for version 3, then
        // an empty DN (0400) and an empty simple password (8000).
        QCOMPARE(peer.read(14).toHex(' '), QByteArray::fromHex("300C020101 6007 020103 0400 8000").toHex(' '));
    }

    void messagesOneByOne()
    {
        ScriptedPeer peer;
        const auto client = boundToPeer(peer);
        QVERIFY(client);
        std::unique_ptr<LdapSearchResults> search(client->search(peopleSearch()));
        QVERIFY(search);
        QList<int> announced;
        // Counts what the client announces, whichever request it belongs to, while the search
        // handle takes what carries its own id.
        connect(client.get(), &LDAPClientImpl::newLDAPMessage, this,
                [&](const ldap_impl::LDAPMessage& message) { announced.append(message.protocolOpTag()); });
        // Junk, an entry of another search, an entry, a reference, the done, in one write.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unhandled LDAPMessage: ")));
        // One write makes the client cut several messages out of what it has read. The three junk
        // octets are skipped, and the reference (0x73) is a kind the client doesn't handle, hence
        // the log line.
        peer.write(QByteArray("\x01\x02\x03", 3) + response(9, 0x64, entry(QStringLiteral("cn=other")))
                   + response(2, 0x64, entry(QStringLiteral("cn=one"))) + response(2, 0x73, QByteArray::fromHex("0401 78"))
                   + response(2, 0x65, success()));
        QTRY_COMPARE_WITH_TIMEOUT(search->state(), LdapSearchResults::Done, 10000);
        // The first 4 is the entry with id 9, announced although no search waits for it; then come
        // the entry and the end of search 2. The reference isn't announced.
        QCOMPARE(announced, (QList<int>{4, 4, 5}));
        QCOMPARE(search->entries().size(), 1);
        QCOMPARE(search->entries().first().objectName, QStringLiteral("cn=one"));
    }

    // A message cut across reads waits for its rest; nothing is announced from half of it.
    void splitMessageWaitsForItsRest()
    {
        ScriptedPeer peer;
        const auto client = boundToPeer(peer);
        QVERIFY(client);
        std::unique_ptr<LdapSearchResults> search(client->search(peopleSearch()));
        QVERIFY(search);
        const QByteArray octets = response(2, 0x64, entry(QStringLiteral("cn=one"))) + response(2, 0x65, success());
        // The cut falls inside the DN: the first part ends in "cn" and the second begins with
        // "=one", so the header already tells a length that hasn't arrived.
        const qsizetype cut = octets.indexOf(QByteArray("cn=one")) + 2;
        peer.write(octets.left(cut));
        // Runs the event loop so that the client really reads the first part; without it both
        // parts could arrive in one read.
        QTest::qWait(100);
        QVERIFY(search->entries().isEmpty());
        QCOMPARE(search->state(), LdapSearchResults::InProgress);
        peer.write(octets.mid(cut));
        QTRY_COMPARE_WITH_TIMEOUT(search->state(), LdapSearchResults::Done, 10000);
        QCOMPARE(search->entries().size(), 1);
        QCOMPARE(search->result().code(), LdapResultCode::Success);
    }

    void dropMidSearchFailsHandlesOnce()
    {
        ScriptedPeer peer;
        const auto client = boundToPeer(peer);
        QVERIFY(client);
        std::unique_ptr<LdapSearchResults> search(client->search(peopleSearch()));
        // The search has id 2 and the compare id 3, so two different kinds of handle are open when
        // the connection drops.
        std::unique_ptr<LdapOperationResult> compare(client->compare(QStringLiteral("cn=x"), QStringLiteral("a"), "b"));
        QSignalSpy searchChanged(search.get(), &LdapSearchResults::stateChanged);
        QSignalSpy compareChanged(compare.get(), &LdapOperationResult::stateChanged);
        peer.write(response(2, 0x64, entry(QStringLiteral("cn=one"))));
        // The entry has to be in before the peer closes, as the end of the test checks that it is
        // kept.
        QTRY_COMPARE_WITH_TIMEOUT(search->entries().size(), 1, 10000);
        // A remote close is a socket error like any other.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Error  \"The remote host closed")));
        peer.socket().disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Error, 10000);
        QCOMPARE(search->state(), LdapSearchResults::Failed);
        QCOMPARE(compare->state(), LdapOperationResult::Failed);
        // One signal per handle: the lost connection must not fail a handle twice. Entries
        // received before it stay readable in the failed search.
        QCOMPARE(searchChanged.count(), 1);
        QCOMPARE(compareChanged.count(), 1);
        QCOMPARE(search->entries().size(), 1);
    }

    void malformedHeaderIsAnError()
    {
        ScriptedPeer peer;
        const auto client = boundToPeer(peer);
        QVERIFY(client);
        std::unique_ptr<LdapSearchResults> search(client->search(peopleSearch()));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Malformed LDAPMessage header")));
        // 80 in the length octet means indefinite length, which LDAP doesn't allow. The end of
        // such a message can't be found, so the client gives up the connection instead of waiting
        // for more octets.
        peer.write(QByteArray::fromHex("3080 0201"));
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), LdapClient::Error, 10000);
        QCOMPARE(search->state(), LdapSearchResults::Failed);
    }

    void connectTimeout()
    {
        // A listener whose backlog is full drops further connection attempts unanswered.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the initialisation, so the system picks one in bind();
        // getsockname() below reads back which.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        QCOMPARE(::listen(listener, 0), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        const quint16 port = ntohs(address.sin_port);
        // Kept alive to the end of the test, since closing these sockets could make room in the
        // queue and let the client connect.
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        for (int i = 0; i < 4; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        // The fillers connect from the event loop, so it has to run before the client tries, or
        // the queue might not be full yet.
        QTest::qWait(200);

        LDAPClientImpl client(nullptr);
        // Far below the 10 seconds the test waits, so the error has to come from the client's own
        // limit.
        client.setConnectTimeoutMillis(500);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LDAP connection is not encrypted")));
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Error  \"The socket operation timed out.\" , "
                                                                      "connection:  \"127.0.0.1:%1\"").arg(port)));
        client.connect(QStringLiteral("127.0.0.1"), port, false);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), LdapClient::Error, 10000);
        ::close(listener);
    }
};

KORVEL_TEST_CLASS(tst_LdapClient)
#include "tst_ldapclient.moc"
