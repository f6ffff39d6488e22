// The routes over the message, attachment and picture handlers of request processing, with curl
// over TLS: messages and comments queries, posting, attachment JSON and files (ranges, ETag, the
// safe Content-Disposition), the empty thumbnail and share-files into two rooms.

#include <test_support/TestMain.h>

#include "WebFixture.h"

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The fixture creates the users with this password and asUser() sends it, so both sides must use
// this one constant.
const QString kRoutesPassword = QStringLiteral("Secret-1!");

// Builds curl arguments that log in with every request, so no test here needs a session. For user
// 2 the encoded text is "user2:" followed by the password; the name has to match the one under
// which the fixture created the user.
QStringList asUser(qint64 userId)
{
    return {QStringLiteral("-H"), QStringLiteral("Authorization: Basic ")
                                      + QString::fromLatin1(QStringLiteral("user%1:%2").arg(userId).arg(kRoutesPassword).toUtf8().toBase64())};
}

// Keeps the order of the reply, so comparing the result also checks sorting. A reply without a
// "messages" array gives an empty list, which is why callers check the status first.
QList<qint64> messageIds(const CurlReply& reply)
{
    QList<qint64> ids;
    for (const QJsonValue& message : reply.json().value(QStringLiteral("messages")).toArray())
        ids.append(message[QStringLiteral("messageId")].toInteger());
    return ids;
}

} // namespace

// The tests put data in through the engine of the fixture and look at it through curl, or the
// other way round, so a route is checked against something other than itself. Qt calls init() and
// cleanup() around each test function and each data row, so nothing posted by one test is visible
// to the next.
class tst_WebRoutes : public QObject
{
    Q_OBJECT

private:
    // Owns the server and its engine for one test; pointers obtained from it must not be kept past
    // cleanup().
    std::unique_ptr<WebFixture> m_web;
    // Ids of the parentless messages of room 10, oldest first. The data rows refer to them by
    // index.
    QList<qint64> m_topLevel;
    // The only comment that init() creates; its parent is the first entry of m_topLevel.
    qint64 m_replyId = 0;

    TextMessageEngine* messages() const { return m_web->engine()->textMessageEngine(); }

    // Posts as user 1 directly through the engine, without HTTP. A parentId of 0 makes a top-level
    // message, any other value a comment under that message.
    qint64 post(qint64 roomId, qint64 parentId, const QString& text)
    {
        return messages()->createTextMessage(1, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                                             text, TextMessageProperties());
    }

    // A ready attachment of the first message with this name and content, stored on disk.
    Attachment addAttachment(const QString& fileName, const QByteArray& content)
    {
        // The order matters: creating the record yields the id, the content is written under that
        // id, and only then is the attachment marked as ready for download.
        AttachmentEngine* attachments = m_web->engine()->attachmentEngine();
        const Attachment created = attachments->createAttachment(m_topLevel.first(), fileName, content.size());
        AttachmentFileStorage::instance(m_web->server())->writeAttachmentFile(created.attachmentId(), content);
        attachments->updateAttachmentState(created.attachmentId(), AttachmentState::ReadyForDownloadFromServerToClient);
        // Looked up again because the object from the creation was obtained before the state
        // change.
        return attachments->findAttachmentByAttachmentId(created.attachmentId());
    }

private Q_SLOTS:
    // Leaves room 10 with m0 to m3 and one reply under m0, and room 11 empty. Users 1 and 2 belong
    // to both rooms, user 3 to none. The tests rely on exactly this content.
    void init()
    {
        m_web = std::make_unique<WebFixture>();
        QVERIFY(m_web->isReady());
        m_web->addUserWithPassword(1, kRoutesPassword);
        m_web->addUserWithPassword(2, kRoutesPassword);
        m_web->addUserWithPassword(3, kRoutesPassword);
        m_web->addRoom(10, {1, 2});
        m_web->addRoom(11, {1, 2});
        // One test object serves all tests, so without this the ids of the previous fixture would
        // stay at the front of the list.
        m_topLevel.clear();
        for (int i = 0; i < 4; ++i)
            m_topLevel.append(post(10, 0, QStringLiteral("m%1").arg(i)));
        m_replyId = post(10, m_topLevel.first(), QStringLiteral("reply"));
    }

    // Runs after a failed test too, so the next init() starts without the old server.
    void cleanup() { m_web.reset(); }

    // Qt builds this table before init() runs for its rows, so no message ids are known yet. The
    // rows therefore hold indexes into m_topLevel and a %1 that the test fills in.
    void messagesQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("defaults: all from the oldest") << QString() << QList<int>{0, 1, 2, 3};
        QTest::newRow("backward, limited") << QStringLiteral("?limit=2") << QList<int>{0, 1};
        // The cursor will be the id of m1. The expected m2 and m3 show that the page begins after
        // the cursor message and does not include it.
        QTest::newRow("back from a cursor") << QStringLiteral("?direction=back&cursor=%1&limit=2") << QList<int>{2, 3};
        // Here the limit cuts from the other end: of m0 to m3 the newest two remain, still listed
        // oldest first.
        QTest::newRow("other direction: the latest, ascending") << QStringLiteral("?direction=forward&limit=2")
                                                                << QList<int>{2, 3};
        QTest::newRow("no limit") << QStringLiteral("?limit=-1") << QList<int>{0, 1, 2, 3};
        // The parent will be m0, which does have a reply, yet the expected list is empty: this
        // route does not turn into a list of comments.
        QTest::newRow("a parent shows no top-level messages") << QStringLiteral("?parent=%1") << QList<int>{};
    }

    void messagesQueries()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, indexes);
        // Filled in only where a placeholder exists, since QString::arg() prints a warning when
        // there is none to replace.
        if (query.contains(QLatin1String("cursor")))
            query = query.arg(m_topLevel.at(1));
        if (query.contains(QLatin1String("parent")))
            query = query.arg(m_topLevel.first());
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages") + query, asUser(2));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value(QStringLiteral("roomId")).toInteger(), 10);
        QList<qint64> expected;
        // Turns indexes into the ids of the current fixture, for example {2, 3} into the ids of m2
        // and m3.
        for (int index : indexes)
            expected.append(m_topLevel.at(index));
        QCOMPARE(messageIds(reply), expected);
        // Only m0 has a comment, so the count is checked just for replies that begin with it; the
        // rows starting at m2 and the empty one skip this.
        if (!expected.isEmpty() && expected.first() == m_topLevel.first()) {
            const QJsonObject first = reply.json().value(QStringLiteral("messages")).toArray().at(0).toObject();
            QCOMPARE(first.value(QStringLiteral("commentCount")).toInt(), 1);
        }
    }

    // The successful reads and writes come first, then three kinds of refusal: no access to the
    // room, a body that is not JSON, and a bad query parameter.
    void commentsPostingAndRefusals()
    {
        const CurlReply comments = m_web->curl(QStringLiteral("/api/v1/messages/%1/comments").arg(m_topLevel.first()), asUser(2));
        QCOMPARE(comments.status, 200);
        QCOMPARE(comments.json().value(QStringLiteral("parentMessageId")).toInteger(), m_topLevel.first());
        QCOMPARE(messageIds(comments), QList<qint64>{m_replyId});

        // The same path serves reading and posting. Giving curl a body with --data-binary makes it
        // send POST instead of GET.
        const CurlReply posted = m_web->curl(QStringLiteral("/api/v1/rooms/11/messages"),
                                             asUser(2) + QStringList{QStringLiteral("--data-binary"),
                                                                     QStringLiteral("{\"content\":\"web post\"}")});
        // The whole object is compared, so the reply to a post holds the status and nothing else,
        // not even the id of the new message.
        QCOMPARE(posted.json(), (QJsonObject{{QStringLiteral("httpStatusCode"), 200}}));
        const CurlReply comment = m_web->curl(QStringLiteral("/api/v1/messages/%1/comments").arg(m_topLevel.at(1)),
                                              asUser(2) + QStringList{QStringLiteral("--data-binary"),
                                                                      QStringLiteral("{\"content\":\"web reply\"}")});
        QCOMPARE(comment.status, 200);
        // Read through the engine to confirm that the comment hangs under m1, which had none after
        // init().
        QCOMPARE(messages()->discussionTextMessageIds(m_topLevel.at(1)).size(), 1);
        const CurlReply inRoom11 = m_web->curl(QStringLiteral("/api/v1/rooms/11/messages"), asUser(2));
        // Room 11 was empty after init(), so the message posted above is the one at index 0.
        QCOMPARE(inRoom11.json().value(QStringLiteral("messages")).toArray().at(0)[QStringLiteral("text")].toString(),
                 QStringLiteral("web post"));

        // User 3 is in neither room.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Permission denied for TextMessagesInRoomRequest ;")));
        // Both expected log messages have to be announced before the request. Each announcement
        // absorbs one message, and the test fails if that message never comes, so the logging is
        // checked as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Permission denied, operation")));
        const CurlReply refused = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages"), asUser(3));
        QCOMPARE(refused.status, 403);
        // A refused read names the missing relation with both ids, while a refused post answers
        // just "Permission denied."
        QCOMPARE(refused.json().value(QStringLiteral("errorText")).toString(),
                 QStringLiteral("Permission denied: UserToRoomRelation not found by userId=3 and roomId=10."));
        const CurlReply notJson = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages"),
                                              asUser(2) + QStringList{QStringLiteral("--data-binary"), QStringLiteral("text")});
        QCOMPARE(notJson.json(), (QJsonObject{{QStringLiteral("httpStatusCode"), 400},
                                              {QStringLiteral("errorText"), QStringLiteral("JSON Parse Error: illegal value")}}));
        // The rejected value is repeated in the error text, so "many" must come back unchanged.
        const CurlReply badLimit = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages?limit=many"), asUser(2));
        QCOMPARE(badLimit.status, 400);
        QCOMPARE(badLimit.json().value(QStringLiteral("errorText")).toString(),
                 QStringLiteral("Wrong value of the query parameter \"limit\": many"));
    }

    // One attachment is followed through its JSON, the whole file, a part of the file and a wrong
    // name. Its name has two non-ASCII letters and a space, so each place that carries the name
    // has to encode it in its own way.
    void attachmentJsonAndFile()
    {
        // Each digit equals its own offset, which makes a wrong range visible at once in the body.
        const QByteArray content("0123456789");
        const Attachment attachment = addAttachment(QStringLiteral("Grüße a.bin"), content);
        const QString base = QStringLiteral("/api/v1/attachments/%1").arg(attachment.attachmentId());

        const CurlReply json = m_web->curl(base, asUser(2));
        QCOMPARE(json.status, 200);
        QCOMPARE(json.json().value(QStringLiteral("fileName")).toString(), attachment.fileName());
        QCOMPARE(json.json().value(QStringLiteral("fileSize")).toInteger(), 10);

        // The stored name as percent-encoded UTF-8: ü is C3 BC, ß is C3 9F and the space is 20.
        const QString filePath = base + QStringLiteral("/Gr%C3%BC%C3%9Fe%20a.bin");
        const CurlReply file = m_web->curl(filePath, asUser(2));
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, content);
        QCOMPARE(file.headers.value(QStringLiteral("content-type")), QStringLiteral("application/octet-stream"));
        // The plain filename replaces each non-ASCII letter by one underscore, so "Grüße" becomes
        // "Gr__e". The filename* form carries the exact name for clients that understand it.
        QCOMPARE(file.headers.value(QStringLiteral("content-disposition")),
                 QStringLiteral("attachment; filename=\"Gr__e a.bin\"; filename*=UTF-8''Gr%C3%BC%C3%9Fe%20a.bin"));
        // The file may be kept for 86400 seconds, one day, but only in the client's own cache and
        // not in a shared one.
        QCOMPARE(file.headers.value(QStringLiteral("cache-control")), QStringLiteral("private, max-age=86400"));
        // These two headers matter because users choose the content: nosniff stops a browser from
        // guessing another type, and sandbox keeps a displayed file from running scripts.
        QCOMPARE(file.headers.value(QStringLiteral("x-content-type-options")), QStringLiteral("nosniff"));
        QCOMPARE(file.headers.value(QStringLiteral("content-security-policy")), QStringLiteral("sandbox"));
        QCOMPARE(file.headers.value(QStringLiteral("accept-ranges")), QStringLiteral("bytes"));
        // Only its presence is checked; the value is not fixed here.
        const QString etag = file.headers.value(QStringLiteral("etag"));
        QVERIFY(!etag.isEmpty());

        // An open range runs to the end: from offset 4 of 10 bytes that is 4 to 9, six bytes, and
        // the number after the slash is the full size.
        const CurlReply range = m_web->curl(filePath, asUser(2) + QStringList{QStringLiteral("-H"), QStringLiteral("Range: bytes=4-")});
        QCOMPARE(range.status, 206);
        QCOMPARE(range.body, QByteArray("456789"));
        QCOMPARE(range.headers.value(QStringLiteral("content-range")), QStringLiteral("bytes 4-9/10"));
        // If-Range asks for the part only if the tag still matches. "other" does not, so the range
        // is ignored and the whole file comes with 200; otherwise a client could join pieces of
        // two different contents.
        const CurlReply stale = m_web->curl(filePath, asUser(2) + QStringList{QStringLiteral("-H"), QStringLiteral("Range: bytes=4-"),
                                                                             QStringLiteral("-H"), QStringLiteral("If-Range: \"other\"")});
        QCOMPARE(stale.status, 200);
        QCOMPARE(stale.body, content);

        // The id exists but the name differs. Both must match, and the error comes as JSON even
        // though the path is that of a file.
        const CurlReply otherName = m_web->curl(base + QStringLiteral("/other.bin"), asUser(2));
        QCOMPARE(otherName.status, 404);
        QCOMPARE(otherName.json(),
                 (QJsonObject{{QStringLiteral("httpStatusCode"), 404},
                              {QStringLiteral("errorText"),
                               QStringLiteral("Attachment not found by attachmentId=%1 and fileName=other.bin.")
                                   .arg(attachment.attachmentId())}}));
        QCOMPARE(otherName.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    }

    // A user without a picture is not an error: the reply is a 200 with the JPEG type and an
    // explicit length of 0, not a 404.
    void anEmptyThumbnailIsAnEmptyJpeg()
    {
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/users/2/thumbnail.jpg"), asUser(1));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
        QCOMPARE(reply.headers.value(QStringLiteral("content-length")), QStringLiteral("0"));
        QCOMPARE(reply.headers.value(QStringLiteral("content-disposition")), QStringLiteral("inline; filename=\"thumbnail.jpg\""));
        QVERIFY(reply.body.isEmpty());
    }

    // Builds one multipart form with a JSON part for the message and a part per file, sends it
    // once for both rooms, then reads each room back as the other member and downloads the files.
    void shareFilesIntoTwoRooms()
    {
        QTemporaryDir folder;
        QStringList arguments = asUser(1);
        // -F makes curl send multipart/form-data, and ";type=" sets the content type of this one
        // part.
        arguments << QStringLiteral("-F") << QStringLiteral("message={\"content\":\"shared\"};type=application/json");
        // A TLS record carries at most 16384 bytes, so the second file needs at least seven of
        // them and cannot arrive in one piece, while the first one can.
        QList<QByteArray> contents{"first file", QByteArray(100000, 'x')};
        for (int i = 0; i < contents.size(); ++i) {
            const QString path = folder.filePath(QStringLiteral("f%1.txt").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents.at(i));
            // Closing writes buffered data to disk; curl is another process and would otherwise
            // read an incomplete file.
            file.close();
            // "@" makes curl read the part from the path, and "headers=" adds a header to this
            // part alone, here the SHA-1 of its content in hex.
            arguments << QStringLiteral("-F")
                      << QStringLiteral("file%1=@%2;headers=\"Content-SHA1: %3\"")
                             .arg(i)
                             .arg(path)
                             .arg(QString::fromLatin1(QCryptographicHash::hash(contents.at(i), QCryptographicHash::Sha1).toHex()));
        }
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/share-files?roomId=11&roomId=10"), arguments);
        QCOMPARE(reply.json(), (QJsonObject{{QStringLiteral("httpStatusCode"), 200}}));
        for (qint64 roomId : {10, 11}) {
            // With a limit of 1 this brings only the newest message. In room 10 that skips the
            // ones from init(), in room 11 it is the only one.
            const CurlReply room = m_web->curl(QStringLiteral("/api/v1/rooms/%1/messages?direction=latest&limit=1").arg(roomId),
                                               asUser(2));
            const QJsonObject message = room.json().value(QStringLiteral("messages")).toArray().at(0).toObject();
            QCOMPARE(message.value(QStringLiteral("text")).toString(), QStringLiteral("shared"));
            const QJsonArray attachments = message.value(QStringLiteral("attachments")).toArray();
            QCOMPARE(attachments.size(), 2);
            // The attachments must come in the order of the form parts, so index i stands for the
            // same file in the name, the checksum and the content.
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(attachments.at(i)[QStringLiteral("fileName")].toString(), QStringLiteral("f%1.txt").arg(i));
                QCOMPARE(attachments.at(i)[QStringLiteral("fileChecksum")].toString(),
                         QString::fromLatin1(QCryptographicHash::hash(contents.at(i), QCryptographicHash::Sha1).toHex()));
                // Downloaded for each room through that room's own message, so the large file is
                // also checked on its way out, twice.
                const CurlReply file = m_web->curl(QStringLiteral("/api/v1/attachments/%1/f%2.txt")
                                                       .arg(attachments.at(i)[QStringLiteral("attachmentId")].toInteger())
                                                       .arg(i),
                                                   asUser(2));
                QCOMPARE(file.body, contents.at(i));
            }
        }
    }

    void shareFilesStopsAtTheFirstRefusedRoom()
    {
        // User 3 may post in neither room: the first room's message is refused, nothing is stored.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Permission denied for CreateTextMessageRequest ;")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Permission denied, operation")));
        // Counted before and after through the engine, so the comparison does not depend on the
        // reply or on how many messages init() created.
        const qint64 before = messages()->selectNextTextMessagesInRoom(10, 0, 0, 100).size();
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/share-files?roomId=10&roomId=11"),
                                            asUser(3) + QStringList{QStringLiteral("-F"),
                                                                    QStringLiteral("message={\"content\":\"x\"};type=application/json")});
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), QStringLiteral("Permission denied."));
        QCOMPARE(messages()->selectNextTextMessagesInRoom(10, 0, 0, 100).size(), before);
    }
};

KORVEL_TEST_CLASS(tst_WebRoutes)
#include "tst_webroutes.moc"
