// The JSON forms of entities, the reply object of the JSON API, the event text, and the
// Content-Disposition of file replies: pure conversions, no server.

#include <test_support/TestMain.h>

#include <http_request_processor/impl/FileJsonRequestHandlers.h>
#include <http_request_processor/impl/JsonEvent.h>
#include <http_request_processor/impl/JsonForms.h>
#include <http_request_processor/impl/JsonResponse.h>

#include <http_server_core/HttpResponse.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace http_request_processor_impl;

class tst_JsonForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageMembersFollowTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("issueProps");
        QTest::addColumn<bool>("meetingProps");
        QTest::newRow("regular") << int(TextMessageType::Regular) << false << false;
        QTest::newRow("issue") << int(TextMessageType::Issue) << true << false;
        QTest::newRow("meeting") << int(TextMessageType::Meeting) << false << true;
    }

    void messageMembersFollowTheType()
    {
        QFETCH(int, type);
        QFETCH(bool, issueProps);
        QFETCH(bool, meetingProps);
        const TextMessage message(7, 1, 10, 0, TextMessageType::fromInt(type), TextMarkupType::TextPlain,
                                  QStringLiteral("t"), TextMessageProperties(), 5, 6);
        const QJsonObject json = textMessageToJson(message, {}, 3);
        QCOMPARE(json.contains(QStringLiteral("issueProps")), issueProps);
        QCOMPARE(json.contains(QStringLiteral("meetingProps")), meetingProps);
        QCOMPARE(json.value(QStringLiteral("commentCount")).toInt(), 3);
        QCOMPARE(json.value(QStringLiteral("messageType")).toString(), TextMessageType::fromInt(type).name());
        QCOMPARE(json.value(QStringLiteral("readTimestamps")).toArray(), QJsonArray());
    }

    void onlyReadyAttachmentsOfTheMessageAreListed()
    {
        const TextMessage message(7, 1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("t"),
                                  TextMessageProperties(), 5, 6);
        QByteArray checksum;
        for (char c = 0; c < 20; ++c)
            checksum.append(c);
        const auto attachment = [&](qint64 id, qint64 messageId, AttachmentState state) {
            return Attachment(id, messageId, 10, state, QStringLiteral("f%1").arg(id), 4, checksum,
                              AttachmentProperties(), 1, 2);
        };
        const QJsonArray listed =
            textMessageToJson(message,
                              {attachment(1, 7, AttachmentState::ReadyForDownloadFromServerToClient),
                               attachment(2, 7, AttachmentState::UploadFromClientToServerInProgress),
                               attachment(3, 8, AttachmentState::ReadyForDownloadFromServerToClient)},
                              0)
                .value(QStringLiteral("attachments"))
                .toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0)[QStringLiteral("attachmentId")].toInteger(), 1);
        QCOMPARE(listed.at(0)[QStringLiteral("fileChecksum")].toString(),
                 QStringLiteral("000102030405060708090a0b0c0d0e0f10111213"));
        QCOMPARE(listed.at(0)[QStringLiteral("attachmentState")].toString(),
                 QStringLiteral("ReadyForDownloadFromServerToClient"));
    }

    void aUserNeverShowsItsPasswordHash()
    {
        const User user(3, QStringLiteral("carol"), QStringLiteral("$argon2id$secret"), UserStatus::Active, true,
                        UserProperties(), 1, 2);
        const QJsonObject json = userToJson(user);
        QCOMPARE(json.keys(), (QStringList{"createdUtc", "displayName", "isAdmin", "lastModifiedUtc", "status", "userId",
                                           "userName"}));
        QVERIFY(!QJsonDocument(json).toJson().contains("argon2"));
    }

    void repliesAreIndentedObjectsWithTheStatus_data()
    {
        QTest::addColumn<JsonResponse>("reply");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty 400") << JsonResponse(400, QString()) << QByteArray("{\n    \"httpStatusCode\": 400\n}\n");
        QTest::newRow("error") << JsonResponse::badRequest(QStringLiteral("Room ID required"))
                               << QByteArray("{\n    \"errorText\": \"Room ID required\",\n    \"httpStatusCode\": 400\n}\n");
        QTest::newRow("ok with body") << JsonResponse(QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}})
                                      << QByteArray("{\n    \"a\": 2,\n    \"b\": 1,\n    \"httpStatusCode\": 200\n}\n");
    }

    void repliesAreIndentedObjectsWithTheStatus()
    {
        QFETCH(JsonResponse, reply);
        QFETCH(QByteArray, text);
        QCOMPARE(QJsonDocument(reply.toJsonObject()).toJson(QJsonDocument::Indented), text);
    }

    // An array written element by element reads exactly as the whole object's text would.
    void lateArraysReadAsTheWholeObject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("count");
        const QJsonObject members{{QStringLiteral("roomId"), 10}, {QStringLiteral("aFirst"), QStringLiteral("x")}};
        QTest::newRow("no element") << QStringLiteral("messages") << members << 0;
        QTest::newRow("one element") << QStringLiteral("messages") << members << 1;
        QTest::newRow("several, the last member") << QStringLiteral("zLast") << members << 4;
        QTest::newRow("several, the only member") << QStringLiteral("messages") << QJsonObject() << 3;
    }

    void lateArraysReadAsTheWholeObject()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, body);
        QFETCH(int, count);
        const auto element = [](qsizetype i) {
            return QJsonObject{{QStringLiteral("text"), QStringLiteral("line\none \"é\" \u0001 ") + QString::number(i)},
                               {QStringLiteral("nested"), QJsonArray{1, QJsonObject{{QStringLiteral("k"), QJsonArray()}}, QJsonObject()}},
                               {QStringLiteral("id"), qint64(i) << 40}};
        };
        JsonResponse reply(body);
        reply.setLateArray(key, count, element, 0);
        QJsonArray whole;
        for (int i = 0; i < count; ++i)
            whole.append(element(i));
        QJsonObject expected = body;
        expected.insert(key, whole);
        expected.insert(QStringLiteral("httpStatusCode"), 200);
        HttpResponse response;
        reply.sendTo(&response);
        QVERIFY(response.messageBody());
        QCOMPARE(response.messageBody()->readAll(), QJsonDocument(expected).toJson(QJsonDocument::Indented));
        QCOMPARE(reply.toJsonObject(), expected);
    }

    void eventTextsHaveTypeAndData()
    {
        const QJsonObject object =
            QJsonDocument::fromJson(JsonEvent{JsonEventType::RoomDeleted, {{QStringLiteral("roomId"), 4}}}.toJsonText().toUtf8())
                .object();
        QCOMPARE(object, (QJsonObject{{QStringLiteral("type"), QStringLiteral("RoomDeleted")},
                                      {QStringLiteral("data"), QJsonObject{{QStringLiteral("roomId"), 4}}}}));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected JsonEventType value: 9");
        QCOMPARE(JsonEventType(JsonEventType::Value(9)).name(), QStringLiteral("9"));
    }

    void fileNamesCannotBreakTheDispositionHeader_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("value");
        QTest::newRow("picture inline") << QStringLiteral("image/png") << QStringLiteral("a b.png")
                                        << QStringLiteral("inline; filename=\"a b.png\"; filename*=UTF-8''a%20b.png");
        QTest::newRow("pdf inline") << QStringLiteral("application/pdf") << QStringLiteral("r.pdf")
                                    << QStringLiteral("inline; filename=\"r.pdf\"; filename*=UTF-8''r.pdf");
        QTest::newRow("page downloaded") << QStringLiteral("text/html") << QStringLiteral("x.html")
                                         << QStringLiteral("attachment; filename=\"x.html\"; filename*=UTF-8''x.html");
        QTest::newRow("svg downloaded") << QStringLiteral("image/svg+xml") << QStringLiteral("x.svg")
                                        << QStringLiteral("attachment; filename=\"x.svg\"; filename*=UTF-8''x.svg");
        QTest::newRow("header injection") << QStringLiteral("text/plain") << QStringLiteral("a\"\r\nSet-Cookie: x=1.txt")
                                          << QStringLiteral("attachment; filename=\"a\\\"__Set-Cookie: x=1.txt\"; "
                                                            "filename*=UTF-8''a%22%0D%0ASet-Cookie%3A%20x%3D1.txt");
        QTest::newRow("non-ASCII") << QStringLiteral("application/octet-stream") << QStringLiteral("Grüße.bin")
                                   << QStringLiteral("attachment; filename=\"Gr__e.bin\"; filename*=UTF-8''Gr%C3%BC%C3%9Fe.bin");
    }

    void fileNamesCannotBreakTheDispositionHeader()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, fileName);
        QFETCH(QString, value);
        QCOMPARE(contentDispositionValue(dispositionForMimeType(mimeType), fileName), value);
    }
};

KORVEL_TEST_CLASS(tst_JsonForms)
#include "tst_jsonforms.moc"
