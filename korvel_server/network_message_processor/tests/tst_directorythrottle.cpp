// Directory logins through the throttle, from real TLS clients on several loopback addresses
// against a throw-away slapd: wrong directory passwords and names the directory does not know are
// delayed after their free failures as local ones are, and each failure is logged once with the
// way "directory", never with its password.

#include <test_support/TestMain.h>

#include "Slapd.h"
#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/PasswordCheckQueue.h>
#include <korvel_server_core/SslCertificateManager.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <ldap/LdapClient.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <qtaux_network/CaCertificateLoader.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace client_server_protocol;

namespace
{
// Both the parent of the jdoe entry added to slapd and the search base in the directory options;
// the two have to agree, or jdoe would count as an unknown name.
const QString ThrottleBase = QStringLiteral("ou=throttle,") + QLatin1String(Slapd::Suffix);
// Holds a space, so a login written as "address name password" can't simply be split into three
// words.
const QString ThrottleJdoePassword = QStringLiteral("jdoe pass");
const QString WrongPassword = QStringLiteral("Guess-7x");
// Far above what an undelayed directory login takes on a loaded machine (1.5 s seen under a full run).
constexpr int kDelayMs = 3000;
}

// Each login opens its own TLS connection to a KorvelServer that lives for one data row, while
// slapd and the engine with its directory options serve the whole run. The source address chosen
// by the client is what keeps the failure counts of the rows' steps apart.
class tst_DirectoryThrottle : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: slapd works in a subdirectory of that
    // temporary directory.
    Slapd m_slapd;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<QObject> m_parent;
    KorvelServer* m_server = nullptr;

    // The login's status from a new connection bound to 127.0.0.<address>; -1 without answer.
    int login(int address, const QString& userName, const QString& password)
    {
        // The server is configured with port 0, so the real port has to be asked for. Binding the
        // client to another 127.0.0.x address makes one machine look like several clients.
        std::unique_ptr<QSslSocket> socket =
            connectTlsClient(m_server->listenHostPort().port(), m_server->sslCertificateManager()->sslCertificate().certificate(),
                             QHostAddress(QStringLiteral("127.0.0.%1").arg(address)));
        if (!socket)
            return -1;
        // Handshake and login are written back to back, without waiting for the first answer; this
        // is why two envelopes are asked for below.
        socket->write(frameOf(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), {1, 3})));
        socket->write(frameOf(LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false)));
        QByteArray buffer;
        // The answer is picked by its type, so the handshake's answer and an envelope that can't
        // be parsed are passed over.
        for (const QByteArray& envelope : readEnvelopes(socket.get(), buffer, 2)) {
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
            if (message && message->type() == NetworkMessageType::LoginResponse)
                return static_cast<const LoginResponse&>(*message).status().intValue();
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
        QDir().mkpath(m_dir.filePath(QStringLiteral("slapd")));
        QVERIFY(m_slapd.start(m_dir.filePath(QStringLiteral("slapd"))));
        // One LDIF text with two records, parted by the blank line. The organizational unit comes
        // first because an entry can only be added below an existing parent.
        QVERIFY(m_slapd.add(QStringLiteral("dn: %1\nobjectClass: organizationalUnit\nou: throttle\n\n"
                                           "dn: uid=jdoe,%1\nobjectClass: inetOrgPerson\nuid: jdoe\ncn: jdoe\nsn: Doe\n"
                                           "userPassword: %2\n")
                                .arg(ThrottleBase, ThrottleJdoePassword)
                                .toUtf8()));
        CaCertificateLoader::loadExtraCaCertificates({m_slapd.caCertificateFile()});
        auto* storage = new StorageImpl(m_dir.filePath(QStringLiteral("korvel.db")), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        // Must follow the start of slapd, whose LDAPS port goes into the options. Names are looked
        // up by uid, the attribute given to jdoe above.
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort(QStringLiteral("127.0.0.1"), m_slapd.ldapsPort()), true, QLatin1String(Slapd::AdminDn),
            QLatin1String(Slapd::AdminPassword), ThrottleBase, QStringLiteral("uid"), false, 3600000,
            DirectoryFieldMapping::defaultMapping()));
    }

    // Qt Test calls this before every data row, so each row gets a new server and processor on the
    // shared engine.
    void init()
    {
        // Two free failures of an account on an address, three of an address.
        PasswordCheckQueue::setDefaultThrottle({2, kDelayMs, kDelayMs, 3, 100});
        m_parent = std::make_unique<QObject>();
        // Owned by m_parent, as is the processor; m_server is usable only until cleanup() resets
        // that parent.
        m_server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                       m_dir.filePath(QStringLiteral("attachments")), 1800, 604800),
                                    m_engine.get(), m_parent.get());
        m_server->restartTcpUdpListeners();
        auto* processor = new NetworkMessageProcessor(m_server, m_parent.get());
        // Without this connection no request would reach the processor, and login() would end with
        // -1.
        connect(m_server, &KorvelServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
    }

    void cleanup()
    {
        // Deletes server and processor together; the check that follows then makes sure no socket
        // worker outlives its row.
        m_parent.reset();
        QVERIFY(socketWorkersEnded());
        // The default throttle is static and would otherwise stay in force after this test.
        PasswordCheckQueue::setDefaultThrottle({});
    }

    // By now cleanup() has deleted the last server, which was given a plain pointer to this
    // engine.
    void cleanupTestCase() { m_engine.reset(); }

    void failuresAreDelayed_data()
    {
        // Logins "address name password" one after the other; the last is timed.
        QTest::addColumn<QStringList>("logins");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("isDelayed");
        QTest::addColumn<QString>("reason");
        const QString wrong = QStringLiteral("3 jdoe ") + WrongPassword;
        QTest::newRow("wrong directory passwords") << QStringList{wrong, wrong, wrong}
                                                   << int(LoginResponseStatus::DirectoryServerInvalidCredentialsError)
                                                   << true << "wrong password";
        // Four different names with one failure each never use up an account's two free failures;
        // the fourth is delayed because the address has only three.
        QTest::newRow("names the directory does not know")
            << QStringList{"3 nobody1 x", "3 nobody2 x", "3 nobody3 x", "3 nobody4 x"}
            << int(LoginResponseStatus::NoSuchUserError) << true << "no such user";
        QTest::newRow("the right password from another address")
            << QStringList{wrong, wrong, QStringLiteral("4 jdoe ") + ThrottleJdoePassword} << int(LoginResponseStatus::Success)
            << false << "wrong password";
    }

    void failuresAreDelayed()
    {
        QFETCH(QStringList, logins);
        QFETCH(int, status);
        QFETCH(bool, isDelayed);
        QFETCH(QString, reason);
        LogCapture log;
        for (int i = 0; i < logins.size(); ++i) {
            const QStringList words = logins[i].split(u' ');
            // Joins the rest again: "4 jdoe jdoe pass" gives address 4, name jdoe and password
            // "jdoe pass".
            const QString password = words.mid(2).join(u' ');
            QElapsedTimer elapsed;
            elapsed.start();
            const int answered = login(words[0].toInt(), words[1], password);
            // The earlier logins only build up the count; neither their status nor their time is
            // checked.
            if (i < logins.size() - 1)
                continue;
            QCOMPARE(answered, status);
            // The limit is 2250 ms: some slack below the 3000 ms delay, but still above the
            // slowest undelayed login seen. The comparison works both ways, so an undelayed row
            // fails if it takes that long.
            QVERIFY2((elapsed.elapsed() >= kDelayMs * 3 / 4) == isDelayed, qPrintable(QString::number(elapsed.elapsed())));
        }
        const QStringList warnings = log.texts(QtWarningMsg);
        const QStringList failures = warnings.filter(QStringLiteral("Failed login of"));
        // In the delayed rows the last login fails too, giving 3 or 4 lines; in the other row it
        // succeeds, leaving 2 of 3.
        const int failed = isDelayed ? int(logins.size()) : int(logins.size()) - 1;
        QCOMPARE(failures.size(), failed);
        // Equal counts before and after this filter mean that every failure line carries the
        // address, the way and the reason.
        QCOMPARE(failures.filter(QStringLiteral(" from 127.0.0.3 (directory): %1.").arg(reason)).size(), failed);
        // Messages of all levels are searched here, not just the warnings.
        for (const QString& text : log.texts())
            QVERIFY2(!text.contains(WrongPassword) && !text.contains(ThrottleJdoePassword), qPrintable(text));
    }

    void paddedNamesShareTheCount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("leading space") << " jdoe";
        QTest::newRow("trailing space") << "jdoe ";
        QTest::newRow("two leading spaces") << "  jdoe";
        QTest::newRow("other case") << "JDoe";
    }

    // The directory finds jdoe under each of these names: they are counted as jdoe, so once jdoe
    // is delayed they are too.
    void paddedNamesShareTheCount()
    {
        QFETCH(QString, name);
        // Uses up the two free failures under the plain name.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(login(6, QStringLiteral("jdoe"), WrongPassword),
                     int(LoginResponseStatus::DirectoryServerInvalidCredentialsError));
        QElapsedTimer elapsed;
        elapsed.start();
        // Counted as a name of its own, this would be a first failure and answered at once. As the
        // third failure of the address it is still free there, so a delay shows that the name
        // shares jdoe's count.
        QCOMPARE(login(6, name, WrongPassword), int(LoginResponseStatus::DirectoryServerInvalidCredentialsError));
        QVERIFY2(elapsed.elapsed() >= kDelayMs * 3 / 4, qPrintable(QString::number(elapsed.elapsed())));
    }

    void rightPasswordWithAPaddedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("address");
        // A separate address for each row keeps the failures of one from adding to another's.
        QTest::newRow("trailing space") << "jdoe " << 7;
        QTest::newRow("leading space") << " jdoe" << 8;
        QTest::newRow("inner spaces of a name the sync cannot take") << "j  doe" << 9;
    }

    // A padded name with the right password tells no more than a wrong password would: it logs in
    // or gets the answer a wrong password (or, for a name no account can have, an unknown name) gets.
    void rightPasswordWithAPaddedName()
    {
        QFETCH(QString, name);
        QFETCH(int, address);
        // At most two failures come from this pair of logins, which stays within the free ones, so
        // neither answer has to wait.
        const int right = login(address, name, ThrottleJdoePassword);
        const int wrong = login(address, name, WrongPassword);
        QVERIFY2(right == int(LoginResponseStatus::Success) || right == wrong,
                 qPrintable(QStringLiteral("%1 against %2").arg(right).arg(wrong)));
        // Checked separately because the comparison above would also accept this status if both
        // passwords got it.
        QVERIFY(right != int(LoginResponseStatus::DirectoryServerUnsupportedUserNameError));
    }
};

KORVEL_TEST_CLASS(tst_DirectoryThrottle)
#include "tst_directorythrottle.moc"
