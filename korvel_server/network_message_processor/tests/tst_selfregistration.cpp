// Self-registration through the real factory on a real server and engine: the requirements,
// name availability, verification codes mailed to Debian's aiosmtpd (STARTTLS with AUTH, and
// SMTPS, the test CA trusted as a company would trust its own), a silent mail server, the check
// and the registration's code table.

#include <test_support/TestMain.h>

#include "HandlerRun.h"
#include "ServerFixture.h"
#include "SmtpPeer.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/EmailAddressVerificationDataPool.h>
#include <network_message_processor/impl/SendEmailAddressVerificationCodeRequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

#include <client_server_protocol/src/OptionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <qtaux_network/CaCertificateLoader.h>

#include <test_support/TestCertificates.h>

#include <QDir>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace client_server_protocol;
using network_message_processor_impl::SendEmailAddressVerificationCodeRequestHandler;

namespace
{
// The same pair goes to the mail peer at start and into the server's SMTP options, so that AUTH
// succeeds. Change both sides together.
const QString kRegistrationSmtpUser = QStringLiteral("mailer");
const QString kRegistrationSmtpPassword = QStringLiteral("mail secret");

// Finds the handler for a request without the test having to know which factory makes it, then
// runs it and hands the response to the caller, who owns it.
std::unique_ptr<Response> runRegistration(KorvelServer* server, const Request& request)
{
    RequestHandler* handler = network_message_processor_impl::createSessionlessRequestHandler(request, server, QByteArray());
    // A null from the sessionless factory means it has no handler for this request. The session
    // factory is then asked on behalf of user 1, with a fixed session id.
    if (!handler)
        handler = network_message_processor_impl::createSessionRequestHandler(request, 1, "session", server, QByteArray());
    return runHandler(handler, 30000);
}

// An unchecked downcast: the caller names the response type that belongs to its request. The
// reference points into the object the pointer owns.
template <typename T>
const T& registrationAs(const std::unique_ptr<Response>& response)
{
    return static_cast<const T&>(*response);
}

} // namespace

// Each test function and data row works on its own server, made in init() and destroyed in
// cleanup(), so options, users and issued codes don't carry over. The certificates and the mail
// peer are set up once in initTestCase() and shared, so the peer's last mail may stem from an
// earlier test. A test therefore reads it just after a send that succeeded.
class tst_SelfRegistration : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lies below m_dir, so the received mails go when QTemporaryDir removes its directory.
    QString m_outDir;
    // The three sets differ in trust: the CAs of m_trusted and m_other are loaded as extra CAs,
    // that of m_unknown is not. m_other is also made out to another host name.
    TestCertificates m_trusted;
    TestCertificates m_unknown;
    TestCertificates m_other;
    SmtpPeer m_peer;
    // Set between init() and cleanup(); the two accessors below dereference it without a check.
    std::unique_ptr<ServerFixture> m_fixture;

    KorvelServer* server() const { return m_fixture->server(); }
    ServerPropertyEngine* properties() const { return m_fixture->engine()->serverPropertyEngine(); }

    // Goes through the request instead of the engine, so the handler that stores the options is
    // exercised too.
    void setOptions(bool enabled, bool verification)
    {
        // Proves that a response came, not that it was free of errors. A failing QVERIFY leaves
        // just this helper; the calling test runs on, though it is marked as failed.
        QVERIFY(runRegistration(server(), SetUserSelfRegistrationOptionsRequest(1, UserSelfRegistrationOptions(enabled, verification))));
    }
    // Points the server at one of the peer's listeners. The flag must fit the name: false with
    // "starttls", true with "smtps". Tests that leave this out run on a server without SMTP
    // options.
    void setSmtp(const QString& serverName, bool smtps)
    {
        properties()->setSmtpServerOptions(SmtpServerOptions(QStringLiteral("127.0.0.1"), m_peer.port(serverName),
                                                             kRegistrationSmtpUser, kRegistrationSmtpPassword, QStringLiteral("noreply@korvel.test"),
                                                             QString(), smtps, false));
    }
    // A missing response becomes UnspecifiedError, so the comparison in the test fails with a
    // readable value instead of a null dereference.
    SendEmailAddressVerificationCodeError sendCode(const QString& name, const QString& address)
    {
        const auto response = runRegistration(server(), SendEmailAddressVerificationCodeRequest(2, name, address));
        return response ? registrationAs<SendEmailAddressVerificationCodeResponse>(response).sendEmailAddressVerificationCodeError()
                        : SendEmailAddressVerificationCodeError::UnspecifiedError;
    }
    // The password is fixed and acceptable, so a refusal comes from the name, the address, the
    // code or the options. A test of the password itself builds its own request.
    UserSelfRegistrationError registration(const QString& name, const QString& address, const QString& code)
    {
        return registrationAs<UserSelfRegistrationResponse>(runRegistration(server(), UserSelfRegistrationRequest(3, name, QStringLiteral("Good-pass-1!"),
                                                                                          address, code)))
            .userSelfRegistrationError();
    }

private Q_SLOTS:
    // Runs once before the tests, and a failure here skips them. The order matters: the directory
    // and the certificates must exist before the CAs are loaded and the peer starts.
    void initTestCase()
    {
        // Set before the first registration, which hashes its password.
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
        m_outDir = m_dir.filePath(QStringLiteral("received"));
        QVERIFY(QDir().mkpath(m_outDir));
        QVERIFY(m_trusted.make(m_dir.filePath(QStringLiteral("trusted"))));
        QVERIFY(m_unknown.make(m_dir.filePath(QStringLiteral("unknown"))));
        // Made for an explicit host name, where the two sets above take the default of make().
        QVERIFY(m_other.make(m_dir.filePath(QStringLiteral("other")), {QStringLiteral("other.korvel.test")}));
        // m_unknown is left out on purpose: a certificate signed by its CA has to stay untrusted.
        CaCertificateLoader::loadExtraCaCertificates({m_trusted.caCertificateFile(), m_other.caCertificateFile()});
        QVERIFY(m_peer.start(m_outDir, m_trusted, m_unknown, m_other, kRegistrationSmtpUser, kRegistrationSmtpPassword));
    }
    void cleanupTestCase()
    {
        m_peer.stop();
    }
    // Builds the server anew and adds "user1", the name the tests use as already taken.
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        UserEngine* users = m_fixture->engine()->userEngine();
        // Through the id counter, which the registrations use next.
        users->createUser(User(users->nextUserId(), QStringLiteral("user1"), QStringLiteral("x"), UserStatus::Active, true,
                               UserProperties(), 1, 1));
        // The timeout is static and outlives the server. Without this reset, the 500 set by
        // silentMailServerTimesOut() would also apply to tests run after it.
        SendEmailAddressVerificationCodeRequestHandler::setTimeoutForTesting(
            SendEmailAddressVerificationCodeRequestHandler::DefaultTimeoutMs);
    }
    // Qt Test calls this after a failed test as well, so a broken test does not leave its server
    // to the next one.
    void cleanup() { m_fixture.reset(); }

    // Nothing is configured here, so this pins down the defaults of a new server.
    void withoutOptionsEverythingIsOff()
    {
        const auto& requirements = registrationAs<UserSelfRegistrationRequirementsResponse>(runRegistration(server(), UserSelfRegistrationRequirementsRequest(1)));
        QCOMPARE(requirements.isUserSelfRegistrationEnabled(), false);
        QCOMPARE(requirements.isEmailVerificationRequired(), false);
        // No SMTP options are set either, yet the answer names the disabled registration: that
        // condition is looked at first.
        QCOMPARE(sendCode(QStringLiteral("ann"), QStringLiteral("ann@korvel.test")),
                 SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled);
        QCOMPARE(registration(QStringLiteral("ann"), QString(), QString()), UserSelfRegistrationError::UserSelfRegistrationDisabled);

        // Name availability is answered even while registration is off. A free name is available;
        // a taken one and an empty one are not.
        QVERIFY(registrationAs<IsUserNameAvailableResponse>(runRegistration(server(), IsUserNameAvailableRequest(4, QStringLiteral("ann")))).isUserNameAvailable());
        QVERIFY(!registrationAs<IsUserNameAvailableResponse>(runRegistration(server(), IsUserNameAvailableRequest(5, QStringLiteral("user1")))).isUserNameAvailable());
        QVERIFY(!registrationAs<IsUserNameAvailableResponse>(runRegistration(server(), IsUserNameAvailableRequest(6, QString()))).isUserNameAvailable());
    }

    void withoutVerificationNoCodeIsNeeded()
    {
        setOptions(true, false);
        QCOMPARE(registrationAs<UserSelfRegistrationOptionsResponse>(runRegistration(server(), UserSelfRegistrationOptionsRequest(7)))
                     .userSelfRegistrationOptions()
                     .isEmailVerificationRequired(),
                 false);
        // Again without SMTP options: the switched-off verification is reported before the missing
        // mail server.
        QCOMPARE(sendCode(QStringLiteral("ann"), QStringLiteral("ann@korvel.test")),
                 SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled);
        // The address is passed without a code. The account is made, but the address was not
        // proven and so is not stored with the user, as the empty list below shows.
        QCOMPARE(registration(QStringLiteral("ann"), QStringLiteral("ann@korvel.test"), QString()).value(), UserSelfRegistrationError::NoError);
        const User ann = m_fixture->engine()->userEngine()->findUserByUserName(QStringLiteral("ann"));
        QVERIFY(!ann.isNull());
        QVERIFY(ann.properties().emailAddresses().isEmpty());
        QVERIFY(PasswordHash::verify(QStringLiteral("Good-pass-1!"), ann.passwordHash()));
        // The same name again is taken.
        QCOMPARE(registration(QStringLiteral("ann"), QString(), QString()), UserSelfRegistrationError::InvalidUserName);
        // "bob" is free and registration is on, which leaves the blank in the password as the
        // reason for the refusal.
        QCOMPARE(registrationAs<UserSelfRegistrationResponse>(runRegistration(server(), UserSelfRegistrationRequest(8, QStringLiteral("bob"), QStringLiteral("with blank"), QString(), QString())))
                     .userSelfRegistrationError(),
                 UserSelfRegistrationError::InvalidPassword);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<bool>("smtps");
        QTest::newRow("STARTTLS with AUTH") << QStringLiteral("starttls") << false;
        QTest::newRow("SMTPS") << QStringLiteral("smtps") << true;
    }

    // Follows one code from the request through the mail to the registration, once per transport.
    // The refusals come first, in an order that shows which condition the handler looks at before
    // which.
    void codes()
    {
        QFETCH(QString, serverName);
        QFETCH(bool, smtps);
        setOptions(true, true);
        // SMTP options are still missing at this point, so the taken name is reported ahead of
        // them. The free name on the next line gets as far as the SMTP options.
        QCOMPARE(sendCode(QStringLiteral("user1"), QStringLiteral("x@korvel.test")), SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse);
        QCOMPARE(sendCode(QStringLiteral("carl"), QStringLiteral("x@korvel.test")), SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions);
        // The address is stored in mixed case and asked for in lower case further down. The lambda
        // is there because the User constructor takes finished properties.
        m_fixture->engine()->userEngine()->createUser(User(m_fixture->engine()->userEngine()->nextUserId(), QStringLiteral("dora"), QStringLiteral("x"), UserStatus::Active, false,
                                                           [] { UserProperties p; p.setEmailAddress(QStringLiteral("Dora@Korvel.test")); return p; }(),
                                                           1, 1));
        setSmtp(serverName, smtps);
        // The address is compared ignoring letter case, after the name.
        QCOMPARE(sendCode(QStringLiteral("carl"), QStringLiteral("dora@korvel.test")), SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse);

        QCOMPARE(sendCode(QStringLiteral("carl"), QStringLiteral("carl@korvel.test")), SendEmailAddressVerificationCodeError::NoError);
        const QByteArray mail = m_peer.lastMail(serverName);
        // The subject is expected as one encoded word: 31 bytes of text give 44 Base64 characters,
        // 56 with the markers around them, which stays within the 75 that RFC 2047 allows, so no
        // folding is needed.
        QVERIFY2(mail.contains("Subject: =?UTF-8?B?" + QByteArray("Email Address Verification Code").toBase64() + "?="), mail.constData());
        // The match works on the raw mail, so the body has to arrive unencoded. The code is 16
        // upper-case hex digits.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Your verification code is: ([0-9A-F]{16})")).match(QString::fromUtf8(mail));
        QVERIFY2(match.hasMatch(), mail.constData());
        const QString code = match.captured(1);
        const auto check = [this](const QString& name, const QString& address, const QString& code) {
            return registrationAs<CheckEmailAddressVerificationCodeResponse>(runRegistration(server(), CheckEmailAddressVerificationCodeRequest(9, name, address, code)))
                .isVerificationCodeValid();
        };
        // A code is bound to its name, its address and its exact spelling. After the valid triple,
        // the next two lines change one part at a time.
        QVERIFY(check(QStringLiteral("carl"), QStringLiteral("carl@korvel.test"), code));
        QVERIFY(!check(QStringLiteral("carl"), QStringLiteral("carl@korvel.test"), code.toLower()));
        QVERIFY(!check(QStringLiteral("carl"), QStringLiteral("other@korvel.test"), code));
        // The registration compares as strictly as the check does, and a refused code must leave
        // no user behind.
        QCOMPARE(registration(QStringLiteral("carl"), QStringLiteral("carl@korvel.test"), code.toLower()),
                 UserSelfRegistrationError::EmailAddressVerificationFailed);
        QVERIFY(m_fixture->engine()->userEngine()->findUserByUserName(QStringLiteral("carl")).isNull());

        // A second request for the address under another name replaces the first code.
        QCOMPARE(sendCode(QStringLiteral("cora"), QStringLiteral("carl@korvel.test")), SendEmailAddressVerificationCodeError::NoError);
        // The pool keeps one code per address, so the pair of the first name and its code is void
        // although nobody used it.
        QVERIFY(!check(QStringLiteral("carl"), QStringLiteral("carl@korvel.test"), code));
        // Read from the pool by name, which spares parsing a second mail.
        const QString coraCode = network_message_processor_impl::EmailAddressVerificationDataPool::instance(server())
                                     ->findByUserName(QStringLiteral("cora"))
                                     .verificationCode;
        // With a valid code the address counts as proven and is stored with the new user, unlike
        // in withoutVerificationNoCodeIsNeeded().
        QCOMPARE(registration(QStringLiteral("cora"), QStringLiteral("carl@korvel.test"), coraCode), UserSelfRegistrationError::NoError);
        const User cora = m_fixture->engine()->userEngine()->findUserByUserName(QStringLiteral("cora"));
        QCOMPARE(cora.properties().emailAddresses(), QStringList{QStringLiteral("carl@korvel.test")});
    }

    // A code request mails whatever address it names: each address and each client get a few
    // codes a window, whatever names they come under, and then a refusal that mails nothing.
    void codesPerAddressAreLimited()
    {
        using Pool = network_message_processor_impl::EmailAddressVerificationDataPool;
        setOptions(true, true);
        setSmtp(QStringLiteral("starttls"), false);
        // The names differ and the letter case alternates: i = 0 sends the lower-case address, i =
        // 1 the mixed-case one. They must count as one address for the limit to be reached.
        for (int i = 0; i < Pool::MaxCodesPerAddress; ++i)
            QCOMPARE(sendCode(QStringLiteral("name%1").arg(i), i % 2 ? QStringLiteral("Many@Korvel.test") : QStringLiteral("many@korvel.test")),
                     SendEmailAddressVerificationCodeError::NoError);
        const QByteArray lastMail = m_peer.lastMail(QStringLiteral("starttls"));
        QVERIFY(!lastMail.isEmpty());

        // Upper case and a trailing blank do not make it a new address. The request is built here
        // because sendCode() drops the error text.
        const auto response = runRegistration(server(), SendEmailAddressVerificationCodeRequest(2, QStringLiteral("late"), QStringLiteral("MANY@korvel.test ")));
        const auto& refusal = registrationAs<SendEmailAddressVerificationCodeResponse>(response);
        QCOMPARE(refusal.sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::EmailSendingError);
        QCOMPARE(refusal.errorString(), QStringLiteral("Too many verification codes requested; try again later"));
        // The refusal comes before a code is issued, so the pool knows nothing of this name.
        QVERIFY(Pool::instance(server())->findByUserName(QStringLiteral("late")).isNull);
        // Gives a mail sent in spite of the refusal time to arrive before the comparison.
        QTest::qWait(200);
        QCOMPARE(m_peer.lastMail(QStringLiteral("starttls")), lastMail);

        // Another address is still served.
        QCOMPARE(sendCode(QStringLiteral("late"), QStringLiteral("other@korvel.test")), SendEmailAddressVerificationCodeError::NoError);
    }

    // In SMTP the server speaks first. This one lets the client connect and then sends no
    // greeting, so the handler can end just through its own timeout.
    void silentMailServerTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        setOptions(true, true);
        // setSmtp() can't be used, as it takes the port from the mail peer.
        properties()->setSmtpServerOptions(SmtpServerOptions(QStringLiteral("127.0.0.1"), silent.serverPort(), kRegistrationSmtpUser,
                                                             kRegistrationSmtpPassword, QStringLiteral("noreply@korvel.test"), QString(),
                                                             false, false));
        // Keeps the wait short; init() puts the default back for the next test.
        SendEmailAddressVerificationCodeRequestHandler::setTimeoutForTesting(500);
        QCOMPARE(sendCode(QStringLiteral("eve"), QStringLiteral("eve@korvel.test")), SendEmailAddressVerificationCodeError::TimedOut);
        // The code was issued all the same.
        QVERIFY(!network_message_processor_impl::EmailAddressVerificationDataPool::instance(server())
                     ->findByUserName(QStringLiteral("eve"))
                     .isNull);
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included after the class definition,
// hence the include below.
KORVEL_TEST_CLASS(tst_SelfRegistration)
#include "tst_selfregistration.moc"
