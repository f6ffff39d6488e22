// The push payloads byte for byte, the encrypted data, the value forms and the token service
// reply parser. No peer is needed.

#include <test_support/TestMain.h>

#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/impl/ApnsClient.h>
#include <push_notification_sender/impl/FcmClient.h>
#include <push_notification_sender/impl/NotificationData.h>
#include <push_notification_sender/impl/PushTokenManager.h>
#include <push_notification_sender/impl/PushTokenServiceReply.h>

#include <qtaux_network/AesCrypt.h>

#include <test_support/LogCapture.h>

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace push_notification_sender_impl;

namespace
{
// Thirty-two bytes is a length the encryption accepts; the 16-byte key in
// wrongKeySizeGivesEmptyData() is refused. decrypted() opens everything with this key, so a record
// whose sealed data is to be read back must be built with it.
const QByteArray kKey(32, '\x2a');

// An empty key selects the plain payload and kKey the sealed one. The title and body set here
// appear only in sealed data; the plain rows expect fixed, general wording instead.
TextMessagePushNotification payloadRecord(ClientType clientType, const QByteArray& key)
{
    TextMessagePushNotification record;
    record.clientType = clientType;
    record.title = QStringLiteral("Ann");
    // The inner quotes make the sealed JSON depend on correct escaping: the decrypted text must
    // hold a backslash before each of them.
    record.body = QStringLiteral("Hi \"there\"");
    record.clientDeviceToken = QStringLiteral("tok");
    record.badge = 3;
    // The leading zero byte must survive as "00" in the hex text, so the id cannot be treated as a
    // number or a C string.
    record.serverId = QByteArray::fromHex("00ff10");
    record.userId = 8;
    record.roomId = 10;
    // None of the expected texts holds 500, so a payload that began to carry this id there would
    // fail its comparison.
    record.textMessageId = 500;
    record.pushNotificationEncryptionKey = key;
    return record;
}

NudgePushNotification nudgeRecord(ClientType clientType, const QByteArray& key)
{
    NudgePushNotification record;
    record.clientType = clientType;
    record.title = QStringLiteral("Ann");
    record.body = QStringLiteral("Ann is calling you");
    record.clientDeviceToken = QStringLiteral("tok");
    record.serverId = QByteArray::fromHex("00ff10");
    record.userId = 7;
    record.roomId = 10;
    record.pushNotificationEncryptionKey = key;
    return record;
}

// callerName is a parameter because an empty name changes the shape of the payload: the
// callerUserName member is then left out, not written as an empty string.
CallPushNotification callRecord(ClientType clientType, const QByteArray& key, const QString& callerName)
{
    CallPushNotification record;
    record.clientType = clientType;
    // Sixteen bytes, the size callIdText() needs to write a real UUID; a shorter id gives the
    // all-zero one.
    record.callId = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    record.serverId = QByteArray::fromHex("00ff10");
    record.clientDeviceToken = QStringLiteral("voip");
    record.callerUserName = callerName;
    record.callerUserId = 7;
    // A negative id checks that ids are written as signed decimal text, here "-8".
    record.calleeUserId = -8;
    record.roomId = 10;
    record.pushNotificationEncryptionKey = key;
    return record;
}

// Reverses the sealing: the JSON string is Base64 text, and the bytes under it are the IV followed
// by the ciphertext. A missing member arrives as an undefined value whose toString() is empty, so
// no sealed bytes reach decrypt().
QByteArray decrypted(const QJsonValue& sealed)
{
    AesCrypt crypt;
    return crypt.decrypt(QByteArray::fromBase64(sealed.toString().toLatin1()), kKey);
}

// Ends every part with a newline, the last one too, because the indented JSON has a newline after
// its closing brace.
QByteArray lines(std::initializer_list<const char*> parts)
{
    QByteArray text;
    // The QByteArray wrapper is needed: adding '\n' to a bare const char* would move the pointer
    // instead of appending a character.
    for (const char* part : parts)
        text += QByteArray(part) + '\n';
    return text;
}
}

// Qt Test runs each private slot as a test and feeds a slot from its namesake ending in _data,
// once per row. The tests hand made-up records, bytes or dates straight to static and free
// functions, so they share no state and can run in any order. Payload tests compare literal JSON,
// or the decrypted form where sealing makes the output random.
class tst_PushPayloads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The payloads are built while the table is filled, so the test slot only compares. Literal
    // comparison works because QJsonObject keeps its keys sorted; a new member must be added to
    // the expected text at its alphabetical place.
    void plainPayloads_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        // Without a key the user's text stays out: "Ann" and the message body give way to "Korvel"
        // and a general sentence. The badge of 3 is still sent, and mutable-content lets an app
        // extension alter the alert before it is shown.
        QTest::newRow("apns text") << indentedJson(ApnsClient::payload(payloadRecord(ClientType::iOS, {})))
                                   << lines({"{", "    \"aps\": {", "        \"alert\": {",
                                             "            \"body\": \"You have a new message\",",
                                             "            \"title\": \"Korvel\"", "        },",
                                             "        \"badge\": 3,", "        \"category\": \"message\",",
                                             "        \"mutable-content\": 1,", "        \"sound\": \"default\"",
                                             "    }", "}"});
        // Differs from the text row in category, sound and body, and has no badge member.
        QTest::newRow("apns nudge") << indentedJson(ApnsClient::payload(nudgeRecord(ClientType::iOS, {})))
                                    << lines({"{", "    \"aps\": {", "        \"alert\": {",
                                              "            \"body\": \"Someone is calling you\",",
                                              "            \"title\": \"Korvel\"", "        },",
                                              "        \"category\": \"nudge\",", "        \"mutable-content\": 1,",
                                              "        \"sound\": \"nudge.wav\"", "    }", "}"});
        // A call has no "aps" block, only callkit.* members. The numeric ids are written as JSON
        // strings, so 7 becomes "7".
        QTest::newRow("apns call") << indentedJson(ApnsClient::payload(callRecord(ClientType::iOS, {}, "Ann")))
                                   << lines({"{", "    \"callkit.callId\": \"00112233-4455-6677-8899-aabbccddeeff\",",
                                             "    \"callkit.calleeUserId\": \"-8\",",
                                             "    \"callkit.callerUserId\": \"7\",",
                                             "    \"callkit.callerUserName\": \"Ann\",",
                                             "    \"callkit.messageType\": \"incoming-call\",",
                                             "    \"callkit.roomId\": \"10\",", "    \"callkit.serverId\": \"00ff10\"",
                                             "}"});
        // The {} makes a null caller name, which must remove callkit.callerUserName and leave the
        // other members unchanged.
        QTest::newRow("apns call, no name") << indentedJson(ApnsClient::payload(callRecord(ClientType::iOS, {}, {})))
                                            << lines({"{", "    \"callkit.callId\": \"00112233-4455-6677-8899-aabbccddeeff\",",
                                                      "    \"callkit.calleeUserId\": \"-8\",",
                                                      "    \"callkit.callerUserId\": \"7\",",
                                                      "    \"callkit.messageType\": \"incoming-call\",",
                                                      "    \"callkit.roomId\": \"10\",",
                                                      "    \"callkit.serverId\": \"00ff10\"", "}"});
        // Unlike the APNs text, this form carries the device token inside the message and has no
        // badge, though the record sets one.
        QTest::newRow("fcm text") << indentedJson(FcmClient::makeTextMessageMessage(payloadRecord(ClientType::Android, {})))
                                  << lines({"{", "    \"android\": {", "        \"notification\": {",
                                            "            \"body\": \"You have a new message\",",
                                            "            \"channel_id\": \"default\",",
                                            "            \"sound\": \"default\",", "            \"title\": \"Korvel\"",
                                            "        },", "        \"priority\": \"high\"", "    },",
                                            "    \"token\": \"tok\"", "}"});
        QTest::newRow("fcm nudge") << indentedJson(FcmClient::makeNudgeMessage(nudgeRecord(ClientType::Android, {})))
                                   << lines({"{", "    \"android\": {", "        \"notification\": {",
                                             "            \"body\": \"Someone is calling you\",",
                                             "            \"channel_id\": \"nudge\",",
                                             "            \"sound\": \"nudge.wav\",", "            \"title\": \"Korvel\"",
                                             "        },", "        \"priority\": \"high\"", "    },",
                                             "    \"token\": \"tok\"", "}"});
        // There is no notification block, so FCM hands the data to the app instead of displaying
        // something itself. The expected token is "voip", the one callRecord() sets.
        QTest::newRow("fcm call") << indentedJson(FcmClient::makeCallMessage(callRecord(ClientType::Android, {}, {})))
                                  << lines({"{", "    \"android\": {", "        \"priority\": \"high\"", "    },",
                                            "    \"data\": {", "        \"callkit.callId\": \"00112233-4455-6677-8899-aabbccddeeff\",",
                                            "        \"callkit.calleeUserId\": \"-8\",",
                                            "        \"callkit.callerUserId\": \"7\",",
                                            "        \"callkit.messageType\": \"incoming-call\",",
                                            "        \"callkit.roomId\": \"10\",",
                                            "        \"callkit.serverId\": \"00ff10\"", "    },",
                                            "    \"token\": \"voip\"", "}"});
    }
    void plainPayloads()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual, expected);
    }

    // Sealed members cannot be compared with a literal, since every sealing uses a new IV. The
    // tests therefore check the outer keys as they are and compare the inner JSON after decrypting
    // it.
    void encryptedPayloads()
    {
        const QJsonObject apnsText = ApnsClient::payload(payloadRecord(ClientType::iOS, kKey));
        // keys() returns sorted names, so the expected list must be alphabetical. "aps" stays
        // beside the sealed member, unlike the notification block in the FCM text form.
        QCOMPARE(apnsText.keys(), QStringList({QStringLiteral("aps"), QStringLiteral("korvel.message")}));
        // The real title and body travel here. Member names have no prefix, ids are strings, and
        // the badge is not repeated.
        QCOMPARE(decrypted(apnsText.value(QLatin1String("korvel.message"))),
                 QByteArray("{\"body\":\"Hi \\\"there\\\"\",\"roomId\":\"10\",\"serverId\":\"00ff10\",\"sound\":\"default\","
                            "\"title\":\"Ann\",\"userId\":\"8\"}"));

        const QJsonObject apnsNudge = ApnsClient::payload(nudgeRecord(ClientType::iOS, kKey));
        QCOMPARE(decrypted(apnsNudge.value(QLatin1String("korvel.message"))),
                 QByteArray("{\"body\":\"Ann is calling you\",\"roomId\":\"10\",\"serverId\":\"00ff10\",\"sound\":\"nudge.wav\","
                            "\"title\":\"Ann\",\"userId\":\"7\"}"));

        // The APNs call form leaves the caller's name out; FCM's keeps it.
        const QJsonObject apnsCall = ApnsClient::payload(callRecord(ClientType::iOS, kKey, "Ann"));
        // The exact key list proves that no callkit.* member remains readable beside the sealed
        // one.
        QCOMPARE(apnsCall.keys(), QStringList({QStringLiteral("korvel.call")}));
        QCOMPARE(decrypted(apnsCall.value(QLatin1String("korvel.call"))),
                 QByteArray("{\"callId\":\"00112233-4455-6677-8899-aabbccddeeff\",\"calleeUserId\":\"-8\","
                            "\"callerUserId\":\"7\",\"roomId\":\"10\",\"serverId\":\"00ff10\"}"));
        const QJsonObject fcmCall = FcmClient::makeCallMessage(callRecord(ClientType::Android, kKey, "Ann"));
        // The sealed member sits one level down, under "data", because FCM messages keep the token
        // and Android options at the top level.
        QCOMPARE(decrypted(fcmCall.value(QLatin1String("data")).toObject().value(QLatin1String("korvel.call"))),
                 QByteArray("{\"callId\":\"00112233-4455-6677-8899-aabbccddeeff\",\"calleeUserId\":\"-8\","
                            "\"callerUserId\":\"7\",\"callerUserName\":\"Ann\",\"roomId\":\"10\",\"serverId\":\"00ff10\"}"));

        const QJsonObject fcmText = FcmClient::makeTextMessageMessage(payloadRecord(ClientType::Android, kKey));
        QCOMPARE(fcmText.keys(), QStringList({QStringLiteral("android"), QStringLiteral("data"), QStringLiteral("token")}));
        // With a key the notification block disappears and only the priority is left, so the
        // general wording used in the plain form is not sent.
        QCOMPARE(fcmText.value(QLatin1String("android")).toObject(),
                 QJsonObject({{QStringLiteral("priority"), QStringLiteral("high")}}));
        const QJsonObject data = fcmText.value(QLatin1String("data")).toObject();
        QCOMPARE(data.keys(), QStringList({QStringLiteral("korvel.message")}));
        // channel_id is inside the sealed data here, but not in the APNs form; the notification
        // block that held it in the plain message is gone.
        QCOMPARE(decrypted(data.value(QLatin1String("korvel.message"))),
                 QByteArray("{\"body\":\"Hi \\\"there\\\"\",\"channel_id\":\"default\",\"roomId\":\"10\",\"serverId\":\"00ff10\","
                            "\"sound\":\"default\",\"title\":\"Ann\",\"userId\":\"8\"}"));

        // The sealed form: IV 16 bytes, then exactly as many bytes as the compact JSON; a fresh IV each time.
        const QString first = encryptNotificationData(QJsonObject{{QStringLiteral("a"), QStringLiteral("b")}}, kKey);
        // Same object and same key as the first call, so only the IV can make the two results
        // differ.
        const QString second = encryptNotificationData(QJsonObject{{QStringLiteral("a"), QStringLiteral("b")}}, kKey);
        // {"a":"b"} is 9 bytes of compact JSON, giving 16 + 9 = 25. Padding, or an indented form,
        // would change the size.
        QCOMPARE(QByteArray::fromBase64(first.toLatin1()).size(), 16 + 9);
        QVERIFY(first != second);
    }

    // A key that is present but of the wrong length must not fall back to readable data: the
    // sealed member stays, holding an empty string, and one critical message is logged.
    void wrongKeySizeGivesEmptyData()
    {
        LogCapture log;
        // Has to be registered before the call that logs; Qt Test also fails the test if the
        // message never comes.
        QTest::ignoreMessage(QtCriticalMsg, "Invalid crypt key size.");
        const QJsonObject payload = ApnsClient::payload(payloadRecord(ClientType::iOS, QByteArray(16, 'k')));
        // QJsonValue(QString()) is a string value, not undefined, so dropping the member
        // altogether would fail here.
        QCOMPARE(payload.value(QLatin1String("korvel.message")), QJsonValue(QString()));
        QCOMPARE(log.texts(QtCriticalMsg), QStringList({QStringLiteral("Invalid crypt key size.")}));
    }

    void valueForms()
    {
        // One byte short of a UUID: the result is the all-zero UUID, not a padded or cut id. An
        // empty id gives the same.
        QCOMPARE(callIdText(QByteArray(15, 'x')), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QCOMPARE(callIdText(QByteArray()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        // The bytes keep their order and are split 4-2-2-2-6, with no byte swapping in the first
        // groups.
        QCOMPARE(callIdText(QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10")),
                 QStringLiteral("01020304-0506-0708-090a-0b0c0d0e0f10"));
        QCOMPARE(idText(-1), QStringLiteral("-1"));
        // fromHex() accepts capitals, but the text made from the bytes is lower case and has no
        // separators.
        QCOMPARE(serverIdText(QByteArray::fromHex("ABCDEF")), QStringLiteral("abcdef"));
    }

    // Each row gives a reply body and what must come out of it. "critical" is the start of the one
    // critical message expected, or empty when none may be logged.
    void tokenServiceReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("apns");
        QTest::addColumn<QString>("fcm");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("critical");

        // Tokens as "null" or "text@seconds".
        QTest::newRow("both") << QByteArray("{\"tokens\": {\"apns\": {\"access_token\": \"a1\", \"expiration_time\": 2000000000},"
                                            " \"fcm\": {\"access_token\": \"f1\", \"expiration_time\": 1900000000}}}")
                              << "a1@2000000000" << "f1@1900000000" << 0 << "" << "";
        // An expiry in the past is not the parser's concern: the token is kept as it came, and
        // PushTokenManager::isFresh() is what judges the date.
        QTest::newRow("only apns, expired") << QByteArray("{\"tokens\": {\"apns\": {\"access_token\": \"a\", \"expiration_time\": 0}}}")
                                            << "a@0" << "null" << 0 << "" << "";
        // An empty object and a value that is not an object both count as no token, without a
        // critical message.
        QTest::newRow("empty member") << QByteArray("{\"tokens\": {\"apns\": {}, \"fcm\": 5}}") << "null" << "null" << 0
                                      << "" << "";
        // One unknown member is enough to make the token non-null, with empty text and 0 seconds.
        // Compare the row above, where {} gives a null token.
        QTest::newRow("missing fields") << QByteArray("{\"tokens\": {\"apns\": {\"x\": 1}}}") << "@0" << "null" << 0 << ""
                                        << "";
        // Values are not converted: the number 5 does not become "5", nor the string "9" the
        // number 9. Both fields take their defaults.
        QTest::newRow("wrong field types") << QByteArray("{\"tokens\": {\"fcm\": {\"access_token\": 5, \"expiration_time\": \"9\"}}}")
                                           << "null" << "@0" << 0 << "" << "";
        // 1.5 is not rounded or cut to 1; a number that is not whole counts as 0.
        QTest::newRow("fractional seconds") << QByteArray("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 1.5}}}")
                                            << "null" << "f@0" << 0 << "" << "";
        // 1e17 fits in 64 bits as seconds, but 1e20 milliseconds does not, so the date becomes
        // invalid while the token stays non-null.
        QTest::newRow("seconds beyond the date range") << QByteArray("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 1e17}}}")
                                                       << "null" << "f@invalid" << 0 << "" << "";
        // 1e300 cannot be held in 64 bits at all, so it falls to 0 and yields a valid date, unlike
        // the row above.
        QTest::newRow("seconds beyond 64 bits") << QByteArray("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 1e300}}}")
                                                << "null" << "f@0" << 0 << "" << "";
        QTest::newRow("server error") << QByteArray("{\"server_error\": {\"code\": 3, \"details\": \"quota\"}}") << "null"
                                      << "null" << 3 << "quota" << "";
        // Code 100 is accepted as it stands and logs nothing, and missing details read as empty.
        QTest::newRow("server error 100") << QByteArray("{\"server_error\": {\"code\": 100}}") << "null" << "null" << 100
                                          << "" << "";
        // An unknown code is mapped to 100 and its number, 7, survives only in the log; the
        // details are still kept.
        QTest::newRow("unhandled code") << QByteArray("{\"server_error\": {\"code\": 7, \"details\": \"d\"}}") << "null"
                                        << "null" << 100 << "d" << "Unhandled case: 7";
        // With code 0 the details are dropped too, although the body has some.
        QTest::newRow("code 0 is no error") << QByteArray("{\"server_error\": {\"code\": 0, \"details\": \"d\"}}") << "null"
                                            << "null" << 0 << "" << "";
        // Unparsable input leaves the error code at 0, so the null tokens and the logged message
        // are what mark it.
        QTest::newRow("not json") << QByteArray("tokens") << "null" << "null" << 0 << "" << "Invalid json";
        QTest::newRow("empty body") << QByteArray() << "null" << "null" << 0 << "" << "Invalid json";
        // Valid JSON that is not an object gives an empty reply without a critical message, unlike
        // text that fails to parse.
        QTest::newRow("array") << QByteArray("[1, 2]") << "null" << "null" << 0 << "" << "";
        QTest::newRow("other members") << QByteArray("{\"hello\": \"world\"}") << "null" << "null" << 0 << "" << "";
    }
    void tokenServiceReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, apns);
        QFETCH(QString, fcm);
        QFETCH(int, code);
        QFETCH(QString, details);
        QFETCH(QString, critical);

        // Folds a token into one string so that a row can state it in a single column. isNull is
        // tested first, and validity before the seconds, since an invalid date has no meaningful
        // seconds to print.
        const auto describe = [](const PushToken& token) {
            if (token.isNull)
                return QStringLiteral("null");
            return token.accessToken + u'@'
                + (token.expirationTime.isValid() ? QString::number(token.expirationTime.toSecsSinceEpoch())
                                                  : QStringLiteral("invalid"));
        };
        LogCapture log;
        // Skipped for an empty text, because the pattern would then be a bare ^ that matches any
        // message, and Qt Test would fail when none arrived. Only the start is anchored, so
        // whatever follows the given text is free.
        if (!critical.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u'^' + QRegularExpression::escape(critical)));
        const PushTokenServiceReply reply = PushTokenServiceReply::fromJson(body);
        QCOMPARE(describe(reply.apnsToken), apns);
        QCOMPARE(describe(reply.fcmToken), fcm);
        QCOMPARE(int(reply.serverErrorCode.intValue()), code);
        QCOMPARE(reply.serverErrorDetails, details);
        // Catches the opposite case as well: a row that expects silence fails if any critical
        // message was captured.
        QCOMPARE(log.texts(QtCriticalMsg).size(), critical.isEmpty() ? 0 : 1);
    }

    void settingsFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QString::fromLatin1(PushNotificationSettings::kFileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first entry has spaces and a ; comment after its value, which must not end up in the
        // host. apns_production_endpoint and the queue tick are left out on purpose of their
        // defaults, and the refresh interval is negative.
        file.write("[push]\n"
                   "token_service_host=push-tokens.example.com     ; host[:port], asked over HTTPS\n"
                   "apns_sandbox_endpoint=https://127.0.0.1:4443\n"
                   "apns_topic=com.example.app\n"
                   "fcm_host=127.0.0.1:8443\n"
                   "fcm_project_id=example-project\n"
                   "text_message_delay_ms=1200\n"
                   "token_refresh_interval_ms=-5\n");
        // Closing flushes the buffered text to disk before the settings are read from the same
        // path.
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("token_refresh_interval_ms .*not a positive number")));
        const PushNotificationSettings settings = PushNotificationSettings::fromStorageFolder(dir.path());
        QCOMPARE(settings.tokenServiceHost, QStringLiteral("push-tokens.example.com"));
        // Not in the file, so this is the default; the sandbox endpoint on the next line was
        // overridden independently of it.
        QCOMPARE(settings.apnsProductionEndpoint, QStringLiteral("https://api.push.apple.com"));
        QCOMPARE(settings.apnsSandboxEndpoint, QStringLiteral("https://127.0.0.1:4443"));
        QCOMPARE(settings.apnsTopic, QStringLiteral("com.example.app"));
        QCOMPARE(settings.fcmHost, QStringLiteral("127.0.0.1:8443"));
        QCOMPARE(settings.fcmProjectId, QStringLiteral("example-project"));
        QCOMPARE(settings.textMessageDelayMs, 1200);
        // The file's -5 is refused with the warning registered above, and the default of 60000 is
        // used instead of failing the whole load.
        QCOMPARE(settings.tokenRefreshIntervalMs, 60000);
        QCOMPARE(settings.textMessageQueueTickMs, 500);

        // No file: the defaults, no token service.
        QTemporaryDir empty;
        const PushNotificationSettings defaults = PushNotificationSettings::fromStorageFolder(empty.path());
        QVERIFY(defaults.tokenServiceHost.isEmpty());
        QCOMPARE(defaults.fcmHost, QStringLiteral("fcm.googleapis.com"));
        QCOMPARE(defaults.textMessageDelayMs, 5000);
    }

    void tokenFreshness_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("fresh");

        // The limit is inclusive: with a margin of 600 seconds, exactly 600 left is still fresh
        // and 599 is not.
        QTest::newRow("600 left") << false << qint64(600) << true;
        QTest::newRow("599 left") << false << qint64(599) << false;
        QTest::newRow("a day left") << false << qint64(86400) << true;
        QTest::newRow("expired") << false << qint64(-5) << false;
        // A full day is left, so only the null flag can make this token stale.
        QTest::newRow("null") << true << qint64(86400) << false;
    }
    void tokenFreshness()
    {
        QFETCH(bool, isNull);
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, fresh);
        // A fixed time passed in as "now" keeps the boundary rows exact; with the real clock, 600
        // seconds could shrink to 599 during the run.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        PushToken token;
        token.isNull = isNull;
        token.expirationTime = now.addSecs(secondsLeft);
        QCOMPARE(PushTokenManager::isFresh(token, 600, now), fresh);
        // Repeated for every row: without a valid expiry a token is not fresh, even if it is not
        // null. The parser can produce such a token, as the 1e17 row shows.
        token.expirationTime = QDateTime();
        QVERIFY(!PushTokenManager::isFresh(token, 600, now));
    }
};

KORVEL_TEST_CLASS(tst_PushPayloads)
#include "tst_pushpayloads.moc"
