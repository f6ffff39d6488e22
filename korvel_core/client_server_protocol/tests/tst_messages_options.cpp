// The self-registration, server option, health and crash report messages where they deviate from
// the catalogue's common rules: exact argument lists, optional and ignored arguments, record bytes
// that fail without failing the message, the two outcome enumerations and their log lines, and the
// option secrets, which never travel toward a client nor show in a text.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>
#include <client_server_protocol/src/impl/ServerHealthSerializer.h>

#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using namespace message_samples;

namespace
{
using Parse = std::function<std::unique_ptr<NetworkMessage>(const ArgList&)>;

template <typename Class>
Parse optionsParserOf()
{
    return [](const ArgList& args) -> std::unique_ptr<NetworkMessage> {
        return std::make_unique<Class>(Class::fromArgs(args));
    };
}

QString optionsWrongArgs(const ArgList& args)
{
    return "Wrong args: \"" + args.toString() + "\"";
}

QString wrongArgsShape(const ArgList& args)
{
    return "Wrong args: \"" + argListShape(args) + "\"";
}

const QString kOptionsNoError = "m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]";

KorvelServerHealth sampleHealth()
{
    return KorvelServerHealth(1000, 1765950000000, 500, 40, 30, 16000, 8000, 200, 12.5, 3.25, 1.5, 10, 20, 30, 40);
}

QByteArray healthBytes()
{
    return ServerHealthSerializer::toByteArray(sampleHealth());
}

// The inflated argument bytes of both envelope forms, as a receiver sees them.
QList<QByteArray> argumentBytesOfBothEnvelopes(const NetworkMessage& message)
{
    QList<QByteArray> forms;
    for (bool compressed : {false, true}) {
        NetworkMessageType type = NetworkMessageType::Unknown;
        ArgList args;
        if (!client_server_protocol_impl::NetworkMessageEnvelope::read(message.toByteArray(compressed), &type, &args))
            return {};
        forms.append(args.toByteArray());
    }
    return forms;
}

bool holdsText(const QByteArray& bytes, const QString& text)
{
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}
}

Q_DECLARE_METATYPE(std::function<QString(int)>)
Q_DECLARE_METATYPE(std::function<bool(const client_server_protocol::NetworkMessage&)>)

class tst_MessagesOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactArguments_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<ArgList>("args");
        QTest::newRow("IsUserNameAvailableResponse: no error bytes")
            << std::shared_ptr<NetworkMessage>(new IsUserNameAvailableResponse(7, true)) << argsOf(qint32(7), true);
        QTest::newRow("UserSelfRegistrationResponse: one signed byte")
            << std::shared_ptr<NetworkMessage>(
                   new UserSelfRegistrationResponse(5, UserSelfRegistrationError::EmailAddressVerificationFailed))
            << argsOf(qint32(5), qint8(4));
        QTest::newRow("SendEmailAddressVerificationCodeResponse")
            << std::shared_ptr<NetworkMessage>(new SendEmailAddressVerificationCodeResponse(
                   5, SendEmailAddressVerificationCodeError::EmailSendingError, "SmtpClient::ErrorCode: 3"))
            << argsOf(qint32(5), qint8(6), QString("SmtpClient::ErrorCode: 3"));
        QTest::newRow("TestPushNotificationRequest keeps any target")
            << std::shared_ptr<NetworkMessage>(new TestPushNotificationRequest(5, 5)) << argsOf(qint32(5), qint32(5));
        QTest::newRow("SetPushNotificationOptionsRequest: no flag")
            << std::shared_ptr<NetworkMessage>(new SetPushNotificationOptionsRequest(2, PushNotificationOptions(true)))
            << argsOf(qint32(2), PushNotificationOptions(true).toByteArray());
        QTest::newRow("SetDirectoryServerOptionsRequest: the flag last")
            << std::shared_ptr<NetworkMessage>(
                   new SetDirectoryServerOptionsRequest(2, DirectoryServerOptions::defaultValue(), false))
            << argsOf(qint32(2), DirectoryServerOptions::defaultValue().toByteArray(), false);
        QTest::newRow("DeleteServerCrashReportsResponse: empty bytes for no error")
            << std::shared_ptr<NetworkMessage>(new DeleteServerCrashReportsResponse(3, ResponseError()))
            << argsOf(qint32(3), QByteArray());
        QTest::newRow("ServerHealthResponse: always eight")
            << std::shared_ptr<NetworkMessage>(new ServerHealthResponse(9, sampleHealth(), "1.4.2.7", 21, 21, 0, 0, 0))
            << argsOf(qint32(9), healthBytes(), QString("1.4.2.7"), qint16(21), qint16(21), qint64(0), qint32(0),
                      qint32(0));
    }

    void exactArguments()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(ArgList, args);
        QCOMPARE(message->toArgs(), args);
    }

    // Lists from outside: what each class makes of them, and exactly what it logs.
    void parse_data()
    {
        QTest::addColumn<Parse>("parse");
        QTest::addColumn<ArgList>("args");
        // Empty for the null message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");

        const ArgList registration9 = argsOf(qint32(5), qint8(9));
        QTest::newRow("registration outcome 9") << optionsParserOf<UserSelfRegistrationResponse>() << registration9
                                                << "UserSelfRegistrationResponse[m_requestId=5, " + kOptionsNoError
                                                       + ", m_userSelfRegistrationError.name()=UnspecifiedError]"
                                                << QStringList{"Unhandled case: 9"};
        QTest::newRow("registration outcome -1")
            << optionsParserOf<UserSelfRegistrationResponse>() << argsOf(qint32(5), qint8(-1))
            << "UserSelfRegistrationResponse[m_requestId=5, " + kOptionsNoError
                   + ", m_userSelfRegistrationError.name()=UnspecifiedError]"
            << QStringList{"Unhandled case: -1"};
        QTest::newRow("code outcome TimedOut")
            << optionsParserOf<SendEmailAddressVerificationCodeResponse>() << argsOf(qint32(5), qint8(7), QString())
            << "SendEmailAddressVerificationCodeResponse[m_requestId=5, " + kOptionsNoError
                   + ", m_sendEmailAddressVerificationCodeError.name()=TimedOut, m_errorString=]"
            << QStringList();
        const ArgList codeWithoutText = argsOf(qint32(5), qint8(7));
        QTest::newRow("code outcome without its text")
            << optionsParserOf<SendEmailAddressVerificationCodeResponse>() << codeWithoutText << QString()
            << QStringList{optionsWrongArgs(codeWithoutText)};
        QTest::newRow("user name request, trailing Bool")
            << optionsParserOf<IsUserNameAvailableRequest>() << argsOf(qint32(1), QString("ann"), true)
            << "IsUserNameAvailableRequest[m_userName=ann]" << QStringList();
        QTest::newRow("user name request, id only") << optionsParserOf<IsUserNameAvailableRequest>() << argsOf(qint32(1))
                                                    << QString() << QStringList{optionsWrongArgs(argsOf(qint32(1)))};
        const ArgList registrationBool = argsOf(true, QString("ann"), kPassword, QString("a@b.c"), QString("0f1e"));
        QTest::newRow("registration with a Bool for its id")
            << optionsParserOf<UserSelfRegistrationRequest>() << registrationBool << QString()
            << QStringList{wrongArgsShape(registrationBool)};
        QTest::newRow("registration, 8-character password")
            << optionsParserOf<UserSelfRegistrationRequest>()
            << argsOf(qint32(3), QString("ann"), QString("pa55word"), QString("a@b.c"), QString("0f1e2d3c4b5a6978"))
            << "UserSelfRegistrationRequest[requestId()=3, m_userName=ann, m_password.size()=8, m_emailAddress=a@b.c]"
            << QStringList();
        QTest::newRow("code check leaves the code out")
            << optionsParserOf<CheckEmailAddressVerificationCodeRequest>()
            << argsOf(qint32(3), QString("ann"), QString("a@b.c"), QString("0f1e2d3c4b5a6978"))
            << "CheckEmailAddressVerificationCodeRequest[requestId()=3, m_userName=ann, m_emailAddress=a@b.c]"
            << QStringList();

        // Server options.
        const ServerSslOptions ssl(false, "CERT", QString(), QString());
        const ArgList sslWithoutFlag = argsOf(qint32(1), ssl.toByteArray());
        QTest::newRow("TLS set without its Bool") << optionsParserOf<SetServerSslOptionsRequest>() << sslWithoutFlag
                                                  << QString() << QStringList{wrongArgsShape(sslWithoutFlag)};
        QTest::newRow("TLS set with its Bool")
            << optionsParserOf<SetServerSslOptionsRequest>() << argsOf(qint32(1), ssl.toByteArray(), true)
            << "SetServerSslOptionsRequest[requestId()=1, m_serverSslOptions=" + ssl.toString()
                   + ", m_changePrivateKeyPassword=true]"
            << QStringList();
        const SmtpServerOptions smtp = SmtpServerOptions::defaultOptions();
        QTest::newRow("SMTP set ignores a Bool")
            << optionsParserOf<SetSmtpServerOptionsRequest>() << argsOf(qint32(1), smtp.toByteArray(), true)
            << "SetSmtpServerOptionsRequest[requestId()=1, m_smtpServerOptions=" + smtp.toString() + "]"
            << QStringList();
        QTest::newRow("push set, empty record bytes")
            << optionsParserOf<SetPushNotificationOptionsRequest>() << argsOf(qint32(1), QByteArray())
            << "SetPushNotificationOptionsRequest[requestId()=1, m_pushNotificationOptions="
                   + PushNotificationOptions().toString() + "]"
            << QStringList{"\"Cannot read bool by index 0\""};
        QTest::newRow("directory response, empty record bytes")
            << optionsParserOf<DirectoryServerOptionsResponse>() << argsOf(qint32(1), QByteArray(), QByteArray())
            << "DirectoryServerOptionsResponse[m_requestId=1, " + kOptionsNoError
                   + ", m_directoryServerOptions=" + DirectoryServerOptions().toString() + "]"
            << QStringList();
        const ArgList smtpGetWrong = argsOf(QString("x"));
        QTest::newRow("get request, String at index 0") << optionsParserOf<SmtpServerOptionsRequest>() << smtpGetWrong
                                                        << QString() << QStringList{optionsWrongArgs(smtpGetWrong)};
        const ArgList smtpResponseWrong = argsOf(qint32(1), QByteArray(), QString("x"));
        QTest::newRow("SMTP response, record not a ByteArray")
            << optionsParserOf<SmtpServerOptionsResponse>() << smtpResponseWrong << QString()
            << QStringList{wrongArgsShape(smtpResponseWrong)};
        QTest::newRow("push test, target 5") << optionsParserOf<TestPushNotificationRequest>() << argsOf(qint32(5), qint32(5))
                                             << "TestPushNotificationRequest[isNull=false, requestId=5, target=Unknown]"
                                             << QStringList();
        QTest::newRow("push test, target 0")
            << optionsParserOf<TestPushNotificationRequest>() << argsOf(qint32(6), qint32(0))
            << "TestPushNotificationRequest[isNull=false, requestId=6, target=SenderOnly]" << QStringList();

        // Health and crash reports.
        const QString healthText = "ServerHealthResponse[m_requestId=4, " + kOptionsNoError + ", m_korvelServerHealth="
                                   + sampleHealth().toString()
                                   + ", m_korvelServerVersion=1.4, m_korvelServerMinProtocolVersion=21, "
                                     "m_korvelServerMaxProtocolVersion=21, m_korvelServerUptimeInMillis=%1, "
                                     "m_numberOfTcpConnections=%2, m_numberOfUserSessions=%3]";
        const ArgList five = argsOf(qint32(4), healthBytes(), QString("1.4"), qint16(21), qint16(21));
        QTest::newRow("health of five") << optionsParserOf<ServerHealthResponse>() << five << healthText.arg(0).arg(0).arg(0)
                                        << QStringList();
        ArgList seven = five;
        seven.append(qint64(99));
        seven.append(qint32(98));
        QTest::newRow("health of seven ignores 5 and 6")
            << optionsParserOf<ServerHealthResponse>() << seven << healthText.arg(0).arg(0).arg(0) << QStringList();
        ArgList eight = seven;
        eight.append(qint32(97));
        QTest::newRow("health of eight") << optionsParserOf<ServerHealthResponse>() << eight
                                         << healthText.arg(99).arg(98).arg(97) << QStringList();
        ArgList int64At6 = five;
        int64At6.append(qint64(99));
        int64At6.append(qint64(98));
        int64At6.append(qint32(97));
        QTest::newRow("health, Int64 at index 6")
            << optionsParserOf<ServerHealthResponse>() << int64At6 << QString() << QStringList{optionsWrongArgs(int64At6)};
        const ArgList emptyHealth = argsOf(qint32(4), QByteArray(), QString("1.4"), qint16(21), qint16(21));
        QTest::newRow("health, empty sample bytes")
            << optionsParserOf<ServerHealthResponse>() << emptyHealth << QString()
            << QStringList{"Wrong args: \"ArgList[]\"", "Cannot create ChatServerHealth from QByteArray"};
        QTest::newRow("two crash reports")
            << optionsParserOf<ServerCrashReportsResponse>()
            << argsOf(qint32(8), QStringList{"File: /a\r\n\r\nsecret stack one", "File: /b\r\n\r\nsecret stack two"})
            << "ServerCrashReportsResponse[m_requestId=8, " + kOptionsNoError
                   + ", error()=ResponseError[m_errorCode.name()=NoError, m_errorText=], m_crashReports.size()=2]"
            << QStringList();
        QTest::newRow("crash reports, negative limit")
            << optionsParserOf<ServerCrashReportsRequest>() << argsOf(qint32(8), qint32(-1))
            << "ServerCrashReportsRequest[requestId()=8, m_limit=-1]" << QStringList();
    }

    void parse()
    {
        QFETCH(Parse, parse);
        QFETCH(ArgList, args);
        QFETCH(QString, text);
        QFETCH(QStringList, log);
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> message = parse(args);
        QCOMPARE(capture.texts(), log);
        QCOMPARE(message->isNull(), text.isEmpty());
        if (!text.isEmpty()) {
            QCOMPARE(message->toString(), text);
            // What was read writes back as the class's full list.
            QCOMPARE(parse(message->toArgs())->toArgs(), message->toArgs());
        }
    }

    void pushTargetIsKept()
    {
        const TestPushNotificationRequest request = TestPushNotificationRequest::fromArgs(argsOf(qint32(5), qint32(5)));
        QCOMPARE(request.target(), 5);
        QCOMPARE(TestPushNotificationTarget::name(TestPushNotificationTarget::AllUsers), QString("AllUsers"));
    }

    void healthReadsBackEqual()
    {
        const ServerHealthResponse built(9, sampleHealth(), "1.4.2.7", 21, 21, 86400000, 17, 12);
        const ServerHealthResponse read = ServerHealthResponse::fromArgs(built.toArgs());
        QCOMPARE(read.requestId(), 9);
        QCOMPARE(read.korvelServerHealth(), sampleHealth());
        QCOMPARE(read.korvelServerVersion(), QString("1.4.2.7"));
        QCOMPARE(read.korvelServerUptimeInMillis(), 86400000);
        QCOMPARE(read.numberOfTcpConnections(), 17);
        QCOMPARE(read.numberOfUserSessions(), 12);
    }

    void outcomeEnumerations_data()
    {
        QTest::addColumn<std::function<QString(int)>>("nameOf");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");
        const std::function<QString(int)> registration = [](int value) {
            return UserSelfRegistrationError::fromInt(value).name();
        };
        const std::function<QString(int)> code = [](int value) {
            return SendEmailAddressVerificationCodeError::fromInt(value).name();
        };
        QTest::newRow("registration 0") << registration << 0 << "NoError" << QStringList();
        QTest::newRow("registration 6") << registration << 6 << "UnspecifiedError" << QStringList();
        QTest::newRow("registration 7") << registration << 7 << "UnspecifiedError" << QStringList{"Unhandled case: 7"};
        QTest::newRow("code 7") << code << 7 << "TimedOut" << QStringList();
        QTest::newRow("code 8") << code << 8 << "UnspecifiedError" << QStringList();
        QTest::newRow("code -3") << code << -3 << "UnspecifiedError" << QStringList{"Unhandled case: -3"};
    }

    void outcomeEnumerations()
    {
        QFETCH(std::function<QString(int)>, nameOf);
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(nameOf(value), name);
        QCOMPARE(capture.texts(), log);
    }

    void outcomeDefaultsAndStrayNames()
    {
        QCOMPARE(UserSelfRegistrationError(), UserSelfRegistrationError::NoError);
        QCOMPARE(SendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::NoError);
        QCOMPARE(UserSelfRegistrationResponse().userSelfRegistrationError(), UserSelfRegistrationError::NoError);
        LogCapture capture;
        QCOMPARE(UserSelfRegistrationError(UserSelfRegistrationError::Value(9)).name(), QString("9"));
        QCOMPARE(capture.texts(), QStringList{"Unexpected m_value: \"9\""});
    }

    // Each get response is built from a record holding marker secrets: neither envelope form nor
    // the text holds them, and the record read back has them empty, the rest kept.
    void getResponsesNeverCarrySecrets_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<std::function<bool(const NetworkMessage&)>>("readBackIsBlank");
        const QString smtpPassword = "smtp-marker-2f7a";
        const QString key = "-----BEGIN PRIVATE KEY-----key-marker-81c3-----END PRIVATE KEY-----";
        const QString passPhrase = "pass-phrase-marker-66d0";
        const QString adminPassword = "admin-marker-03be";
        const SmtpServerOptions smtp("smtp.example.org", 465, "mailer", smtpPassword, "noreply@example.org", "Korvel",
                                     true, false);
        const ServerSslOptions ssl(true, "-----BEGIN CERTIFICATE-----c-----END CERTIFICATE-----", key, passPhrase);
        const DirectoryServerOptions directory(true, HostPort("ldap.example.org", 636), true, "cn=admin", adminPassword,
                                               "ou=people", "uid", true, 3600000,
                                               DirectoryServerOptions::defaultValue().fieldMapping());
        QTest::newRow("SMTP") << std::shared_ptr<NetworkMessage>(
                                     new SmtpServerOptionsResponse(1, ResponseError(), smtp))
                              << QStringList{smtpPassword}
                              << std::function<bool(const NetworkMessage&)>([smtp](const NetworkMessage& message) {
                                     const auto read = SmtpServerOptionsResponse::fromArgs(message.toArgs());
                                     return read.smtpServerOptions().password().isEmpty()
                                            && read.smtpServerOptions() == smtp.withSecretsBlanked()
                                            && read.smtpServerOptions().smtpServerHost() == "smtp.example.org";
                                 });
        QTest::newRow("TLS") << std::shared_ptr<NetworkMessage>(new ServerSslOptionsResponse(1, ResponseError(), ssl))
                             << QStringList{key, passPhrase}
                             << std::function<bool(const NetworkMessage&)>([ssl](const NetworkMessage& message) {
                                    const auto read = ServerSslOptionsResponse::fromArgs(message.toArgs());
                                    return read.serverSslOptions().caCertificatePrivateKey().isEmpty()
                                           && read.serverSslOptions().privateKeyPassword().isEmpty()
                                           && read.serverSslOptions().caCertificateInPem() == ssl.caCertificateInPem()
                                           && read.serverSslOptions().isUseCaCertificateForSsl();
                                });
        QTest::newRow("directory")
            << std::shared_ptr<NetworkMessage>(new DirectoryServerOptionsResponse(1, ResponseError(), directory))
            << QStringList{adminPassword}
            << std::function<bool(const NetworkMessage&)>([](const NetworkMessage& message) {
                   const auto read = DirectoryServerOptionsResponse::fromArgs(message.toArgs());
                   return read.directoryServerOptions().adminPassword().isEmpty()
                          && read.directoryServerOptions().adminDn() == "cn=admin"
                          && read.directoryServerOptions().hostPort().host() == "ldap.example.org";
               });
    }

    void getResponsesNeverCarrySecrets()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QStringList, secrets);
        QFETCH(std::function<bool(const NetworkMessage&)>, readBackIsBlank);
        const QList<QByteArray> forms = argumentBytesOfBothEnvelopes(*message);
        QCOMPARE(forms.size(), 2);
        for (const QString& secret : secrets) {
            for (const QByteArray& form : forms)
                QVERIFY2(!holdsText(form, secret), qPrintable(secret));
            QVERIFY(!message->toString().contains(secret));
        }
        QVERIFY(readBackIsBlank(*message));
    }

    // A set request is the client's way to send a new secret: it travels and reads back whole.
    void setRequestsCarryTheNewSecret()
    {
        const ServerSslOptions ssl(true, "CERT", "KEY-marker", "PHRASE-marker");
        const SetServerSslOptionsRequest request(2, ssl, true);
        const SetServerSslOptionsRequest read = SetServerSslOptionsRequest::fromArgs(request.toArgs());
        QCOMPARE(read.serverSslOptions(), ssl);
        QVERIFY(read.changePrivateKeyPassword());
        QVERIFY(!read.toString().contains("KEY-marker"));
        QVERIFY(!read.toString().contains("PHRASE-marker"));
    }
};

KORVEL_TEST_CLASS(tst_MessagesOptions)
#include "tst_messages_options.moc"
