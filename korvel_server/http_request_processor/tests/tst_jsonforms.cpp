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

// Tests pure conversions, so no slot here runs an event loop or shares a field with another. Qt
// Test pairs each slot with the one of the same name ending in _data: the data slot declares
// columns and rows, and the test slot runs once per row and fetches its values by column name.
// Slots without a partner run once.
class tst_JsonForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageMembersFollowTheType_data()
    {
        // Column names and types here must agree with the QFETCH lines of the test slot. The
        // message type travels as an int and is turned back with fromInt().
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
        // In order: message 7 of user 1 in room 10, with parent 0, so it is no comment itself; the
        // two last numbers are the creation and modification times.
        const TextMessage message(7, 1, 10, 0, TextMessageType::fromInt(type), TextMarkupType::TextPlain,
                                  QStringLiteral("t"), TextMessageProperties(), 5, 6);
        // No attachments are passed, and the 3 is expected back unchanged as commentCount.
        const QJsonObject json = textMessageToJson(message, {}, 3);
        // Presence of the key is what counts, not its content: the properties are empty in all
        // rows, yet an issue must still carry issueProps and a regular message must carry neither
        // key.
        QCOMPARE(json.contains(QStringLiteral("issueProps")), issueProps);
        QCOMPARE(json.contains(QStringLiteral("meetingProps")), meetingProps);
        QCOMPARE(json.value(QStringLiteral("commentCount")).toInt(), 3);
        // The type goes out by name, not by number, so a renamed type changes the API.
        QCOMPARE(json.value(QStringLiteral("messageType")).toString(), TextMessageType::fromInt(type).name());
        QCOMPARE(json.value(QStringLiteral("readTimestamps")).toArray(), QJsonArray());
    }

    void onlyReadyAttachmentsOfTheMessageAreListed()
    {
        const TextMessage message(7, 1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("t"),
                                  TextMessageProperties(), 5, 6);
        // Twenty bytes with the values 0 to 19. Byte 0 shows that a zero does not end the
        // checksum, and bytes below 16 show that each one keeps its leading zero in hex.
        QByteArray checksum;
        for (char c = 0; c < 20; ++c)
            checksum.append(c);
        // Only the id, the message and the state vary between the attachments; the rest is equal,
        // so a difference in the list can come from these three alone.
        const auto attachment = [&](qint64 id, qint64 messageId, AttachmentState state) {
            return Attachment(id, messageId, 10, state, QStringLiteral("f%1").arg(id), 4, checksum,
                              AttachmentProperties(), 1, 2);
        };
        // Each attachment that must be dropped fails one condition only: number 2 belongs to
        // message 7 but is still uploading, number 3 is ready but belongs to message 8. Dropping
        // either check in the conversion would therefore give a size of 2.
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
        // Lower-case hex, two digits a byte: 20 bytes give 40 digits, from 00 for the first to 13
        // for the value 19.
        QCOMPARE(listed.at(0)[QStringLiteral("fileChecksum")].toString(),
                 QStringLiteral("000102030405060708090a0b0c0d0e0f10111213"));
        QCOMPARE(listed.at(0)[QStringLiteral("attachmentState")].toString(),
                 QStringLiteral("ReadyForDownloadFromServerToClient"));
    }

    void aUserNeverShowsItsPasswordHash()
    {
        // The hash holds the word argon2, which occurs in no other value of this user, so that it
        // can be searched for below.
        const User user(3, QStringLiteral("carol"), QStringLiteral("$argon2id$secret"), UserStatus::Active, true,
                        UserProperties(), 1, 2);
        const QJsonObject json = userToJson(user);
        // keys() returns the names sorted, so this is the exact set of members. A member added to
        // userToJson() fails here until it is listed, which makes exposing a new one a deliberate
        // step.
        QCOMPARE(json.keys(), (QStringList{"createdUtc", "displayName", "isAdmin", "lastModifiedUtc", "status", "userId",
                                           "userName"}));
        // Searching the whole text also finds the hash under an unexpected key or inside a nested
        // object.
        QVERIFY(!QJsonDocument(json).toJson().contains("argon2"));
    }

    void repliesAreIndentedObjectsWithTheStatus_data()
    {
        QTest::addColumn<JsonResponse>("reply");
        QTest::addColumn<QByteArray>("text");
        // An empty error text leaves errorText out altogether instead of sending an empty string.
        // The expected text ends with a line break, as indented QJsonDocument output does.
        QTest::newRow("empty 400") << JsonResponse(400, QString()) << QByteArray("{\n    \"httpStatusCode\": 400\n}\n");
        QTest::newRow("error") << JsonResponse::badRequest(QStringLiteral("Room ID required"))
                               << QByteArray("{\n    \"errorText\": \"Room ID required\",\n    \"httpStatusCode\": 400\n}\n");
        // The members go in as b, a and come out as a, b, since QJsonObject keeps its keys sorted.
        // The status joins the caller's own members at the top level, and a reply made from a body
        // alone has status 200.
        QTest::newRow("ok with body") << JsonResponse(QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}})
                                      << QByteArray("{\n    \"a\": 2,\n    \"b\": 1,\n    \"httpStatusCode\": 200\n}\n");
    }

    void repliesAreIndentedObjectsWithTheStatus()
    {
        QFETCH(JsonResponse, reply);
        QFETCH(QByteArray, text);
        // Compared as text, so that indentation and member order are part of what clients are
        // promised.
        QCOMPARE(QJsonDocument(reply.toJsonObject()).toJson(QJsonDocument::Indented), text);
    }

    // An array written element by element reads exactly as the whole object's text would.
    void lateArraysReadAsTheWholeObject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("count");
        // The names decide where the array lands among the sorted members. "messages" falls
        // between httpStatusCode and roomId, so text must follow the array; "zLast" comes after
        // all of them, so no comma may follow it.
        const QJsonObject members{{QStringLiteral("roomId"), 10}, {QStringLiteral("aFirst"), QStringLiteral("x")}};
        // With no element the array must still be written, as an empty one.
        QTest::newRow("no element") << QStringLiteral("messages") << members << 0;
        QTest::newRow("one element") << QStringLiteral("messages") << members << 1;
        QTest::newRow("several, the last member") << QStringLiteral("zLast") << members << 4;
        // The body is empty here, so besides the array the object holds only the status that the
        // reply adds.
        QTest::newRow("several, the only member") << QStringLiteral("messages") << QJsonObject() << 3;
    }

    void lateArraysReadAsTheWholeObject()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, body);
        QFETCH(int, count);
        // Each element holds what is easy to get wrong when written piecemeal: a line break,
        // quotes, a non-ASCII letter and a control character to escape, empty containers at two
        // depths to indent, and an id beyond 32 bits, such as 1099511627776 for element 1.
        const auto element = [](qsizetype i) {
            return QJsonObject{{QStringLiteral("text"), QStringLiteral("line\none \"é\" \u0001 ") + QString::number(i)},
                               {QStringLiteral("nested"), QJsonArray{1, QJsonObject{{QStringLiteral("k"), QJsonArray()}}, QJsonObject()}},
                               {QStringLiteral("id"), qint64(i) << 40}};
        };
        JsonResponse reply(body);
        // The reply gets a function and a count instead of the elements, so the array's text can
        // be made while the body is read.
        reply.setLateArray(key, count, element, 0);
        QJsonArray whole;
        for (int i = 0; i < count; ++i)
            whole.append(element(i));
        // The expected object is put together with plain Qt JSON classes and shares no code with
        // the writer under test. The status is inserted by hand, because the reply adds it on its
        // own.
        QJsonObject expected = body;
        expected.insert(key, whole);
        expected.insert(QStringLiteral("httpStatusCode"), 200);
        HttpResponse response;
        reply.sendTo(&response);
        // QVERIFY leaves the slot when there is no body, so the next line never reads through a
        // null pointer.
        QVERIFY(response.messageBody());
        QCOMPARE(response.messageBody()->readAll(), QJsonDocument(expected).toJson(QJsonDocument::Indented));
        // The object form, asked for after sending, must contain the late array too and not only
        // the members given at construction.
        QCOMPARE(reply.toJsonObject(), expected);
    }

    // An element's text given as UTF-8 bytes, escaped straight into the answer, reads as the whole
    // object with that text (as QString::fromUtf8 reads the bytes) would; elements left out are
    // not in it.
    void lateTextsReadAsTheWholeObject_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<int>("count");
        // 0 leaves nothing out; n leaves out the elements whose index divides by n, index 0
        // included.
        QTest::addColumn<int>("leftOutEvery");
        QByteArray controls;
        // JSON needs an escape for all 32 characters below 0x20, and for the quote and the
        // backslash added after them. The slash and 0x7f need none and must come out as
        // QJsonDocument writes them.
        for (int c = 0; c < 0x20; ++c)
            controls.append(char(c));
        controls.append("\"\\/\x7f");
        QTest::newRow("plain") << QByteArray("plain text") << 3 << 0;
        // The test appends the element's index to each text, so these texts are "0" and "1" rather
        // than empty.
        QTest::newRow("empty") << QByteArray() << 2 << 0;
        QTest::newRow("control characters, quote, backslash") << controls << 2 << 0;
        // Characters of two, three and four bytes, so that the small piece sizes cut inside each
        // length of sequence.
        QTest::newRow("two, three and four bytes") << QByteArray("\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80") << 2 << 0;
        // QString::fromUtf8 drops one byte order mark at the very start, so the escaper has to
        // drop it as well, even when its three bytes arrive in separate pieces.
        QTest::newRow("byte order mark first") << QByteArray("\xef\xbb\xbfx") << 1 << 0;
        // Only the first mark is dropped; the second is an ordinary character of the text and
        // stays.
        QTest::newRow("byte order mark twice") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") << 1 << 0;
        QTest::newRow("byte order mark, then a stray byte") << QByteArray("\xef\xbb\xbf\x80") << 1 << 0;
        QTest::newRow("byte order mark twice, then a stray byte") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf\x80") << 1 << 0;
        // U+FFFE and U+FFFF are noncharacters, but their encoding is valid UTF-8, so they must
        // pass through and not be replaced.
        QTest::newRow("noncharacters") << QByteArray("\xef\xbf\xbe\xef\xbf\xbf") << 1 << 0;
        // The literal is split because a hex escape takes all the hex digits that follow: written
        // in one, \x80b would be a single escape.
        QTest::newRow("stray continuation byte") << QByteArray("a\x80" "b\n") << 2 << 0;
        // The index follows the two bytes, so the three-byte sequence is broken off by a "0",
        // which must survive as a character of its own.
        QTest::newRow("cut sequence at the end") << QByteArray("a\xe4\xb8") << 1 << 0;
        // 0xc0 0xaf spells the slash in two bytes where one is enough. UTF-8 forbids this, so it
        // must not come out as a slash.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf\"") << 1 << 0;
        // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80\t") << 1 << 0;
        QTest::newRow("bytes no UTF-8 has") << QByteArray("\xff\xfe\x01") << 1 << 0;
        // Of the indexes 0 to 4, only 1 and 3 stay.
        QTest::newRow("every second left out") << controls << 5 << 2;
        // Of the indexes 0 to 6, 0, 3 and 6 go, so the first and the last are both missing and the
        // commas must fit 1, 2, 4 and 5.
        QTest::newRow("the first and every third left out") << QByteArray("x") << 7 << 3;
        QTest::newRow("all left out") << QByteArray("x") << 3 << 1;
    }

    void lateTextsReadAsTheWholeObject()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(int, count);
        QFETCH(int, leftOutEvery);
        // The check for a positive number comes first, or the remainder would divide by zero in
        // the rows that leave nothing out.
        const auto isLeftOut = [&](qsizetype i) { return leftOutEvery > 0 && i % leftOutEvery == 0; };
        // The "text" member is missing here and sorts between nested and zLast, so it must be
        // written in the middle of the element. The array in zLast holds "text" as a value, which
        // must not be taken for the member.
        const auto object = [&](qsizetype i) {
            // A member of the same name deeper in, empty, stays as it is.
            return QJsonObject{{QStringLiteral("id"), qint64(i)},
                               {QStringLiteral("nested"), QJsonObject{{QStringLiteral("text"), QString()}}},
                               {QStringLiteral("zLast"), QJsonArray{QStringLiteral("text")}}};
        };
        QJsonArray whole;
        for (int i = 0; i < count; ++i) {
            if (isLeftOut(i))
                continue;
            QJsonObject element = object(i);
            // The index at the end makes the texts differ, so a text put into the wrong element
            // shows.
            element.insert(QStringLiteral("text"), QString::fromUtf8(utf8 + QByteArray::number(i)));
            whole.append(element);
        }
        const QJsonObject expected{{QStringLiteral("roomId"), 10}, {QStringLiteral("messages"), whole},
                                   {QStringLiteral("httpStatusCode"), 200}};
        // The text whole (0), then in pieces of every size up to past the longest sequence, cut
        // anywhere in it: a valid text is asked for once, and never made whole.
        for (const qsizetype pieceBytes : {0, 1, 2, 3, 4, 5}) {
            // Counts how often a text is asked for, anew for each piece size.
            int asked = 0;
            JsonResponse reply(QJsonObject{{QStringLiteral("roomId"), 10}});
            reply.setLateArray(QStringLiteral("messages"), count,
                               [&](qsizetype i) -> std::optional<JsonResponse::LateElement> {
                                   // An element without a value leaves no trace in the array,
                                   // neither a null nor a spare comma.
                                   if (isLeftOut(i))
                                       return std::nullopt;
                                   const QByteArray text = utf8 + QByteArray::number(i);
                                   // Size 0 stands for the other form of LateElement, which takes
                                   // the bytes directly. It must be handled before the loop below,
                                   // which would never advance by 0.
                                   if (pieceBytes == 0)
                                       return JsonResponse::LateElement(object(i), QStringLiteral("text"), text);
                                   return JsonResponse::LateElement(
                                       object(i), QStringLiteral("text"),
                                       [&asked, text, pieceBytes](const std::function<bool(QByteArrayView)>& piece) {
                                           // The text and the piece size are captured by value,
                                           // since this function can run after the element
                                           // function that made it has returned. Only the counter
                                           // is a reference, and it outlives the reply.
                                           ++asked;
                                           // With "plain text0", 11 bytes, and pieces of 4, the
                                           // calls carry 4, 4 and 3 bytes; qMin keeps the last one
                                           // inside the text.
                                           for (qsizetype at = 0; at < text.size(); at += pieceBytes) {
                                               // A false from the receiver means that it wants no
                                               // more of this text, so the loop stops early.
                                               if (!piece(QByteArrayView(text).sliced(at, qMin(pieceBytes, text.size() - at))))
                                                   return;
                                           }
                                       });
                               },
                               0);
            HttpResponse response;
            reply.sendTo(&response);
            QVERIFY(response.messageBody());
            QCOMPARE(response.messageBody()->readAll(), QJsonDocument(expected).toJson(QJsonDocument::Indented));
            // One question for each element that stays, none for those left out: the row with 5
            // elements and every second left out gives 2. For invalid bytes the number is not
            // fixed here. It is checked before toJsonObject(), so that nothing that call asks for
            // is counted.
            if (pieceBytes > 0 && QByteArrayView(utf8).isValidUtf8())
                QCOMPARE(asked, whole.size());
            QCOMPARE(reply.toJsonObject(), expected);
        }
    }

    void eventTextsHaveTypeAndData()
    {
        // The text is parsed again and compared as an object, so the event's member order and
        // spacing are left open.
        const QJsonObject object =
            QJsonDocument::fromJson(JsonEvent{JsonEventType::RoomDeleted, {{QStringLiteral("roomId"), 4}}}.toJsonText().toUtf8())
                .object();
        QCOMPARE(object, (QJsonObject{{QStringLiteral("type"), QStringLiteral("RoomDeleted")},
                                      {QStringLiteral("data"), QJsonObject{{QStringLiteral("roomId"), 4}}}}));
        // The expectation has to be set before the call that logs. It also fails the test if the
        // message never comes, so the log line for an unknown value is part of what is checked.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected JsonEventType value: 9");
        // A value outside the enum is named by its number instead of an empty string.
        QCOMPARE(JsonEventType(JsonEventType::Value(9)).name(), QStringLiteral("9"));
    }

    void fileNamesCannotBreakTheDispositionHeader_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("value");
        // Each value carries the name twice: quoted for plain readers, and percent-encoded as
        // UTF-8 in filename*, where the space becomes %20.
        QTest::newRow("picture inline") << QStringLiteral("image/png") << QStringLiteral("a b.png")
                                        << QStringLiteral("inline; filename=\"a b.png\"; filename*=UTF-8''a%20b.png");
        QTest::newRow("pdf inline") << QStringLiteral("application/pdf") << QStringLiteral("r.pdf")
                                    << QStringLiteral("inline; filename=\"r.pdf\"; filename*=UTF-8''r.pdf");
        // A page, like the SVG below, can run script in the server's own origin when a browser
        // shows it inline, so both are handed out as downloads.
        QTest::newRow("page downloaded") << QStringLiteral("text/html") << QStringLiteral("x.html")
                                         << QStringLiteral("attachment; filename=\"x.html\"; filename*=UTF-8''x.html");
        QTest::newRow("svg downloaded") << QStringLiteral("image/svg+xml") << QStringLiteral("x.svg")
                                        << QStringLiteral("attachment; filename=\"x.svg\"; filename*=UTF-8''x.svg");
        // In the quoted form the quote gets a backslash, and CR and LF become one underscore each,
        // so the header stays on one line. The encoded form keeps them as %22, %0D and %0A.
        QTest::newRow("header injection") << QStringLiteral("text/plain") << QStringLiteral("a\"\r\nSet-Cookie: x=1.txt")
                                          << QStringLiteral("attachment; filename=\"a\\\"__Set-Cookie: x=1.txt\"; "
                                                            "filename*=UTF-8''a%22%0D%0ASet-Cookie%3A%20x%3D1.txt");
        // The quoted form gets one underscore per character, not per byte: two for the two
        // letters, which take four bytes in filename*.
        QTest::newRow("non-ASCII") << QStringLiteral("application/octet-stream") << QStringLiteral("Grüße.bin")
                                   << QStringLiteral("attachment; filename=\"Gr__e.bin\"; filename*=UTF-8''Gr%C3%BC%C3%9Fe.bin");
    }

    void fileNamesCannotBreakTheDispositionHeader()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, fileName);
        QFETCH(QString, value);
        // Two steps are checked together: the type decides between inline and attachment, and the
        // name is then escaped into both forms.
        QCOMPARE(contentDispositionValue(dispositionForMimeType(mimeType), fileName), value);
    }
};

KORVEL_TEST_CLASS(tst_JsonForms)
#include "tst_jsonforms.moc"
