// Answers of the JSON API to input a route cannot use, against the built server program by curl
// over TLS: a post without "content", a "direction" outside its set, a file name that is not the
// attachment's; each refused with a text that says why and nothing stored. And an attachment
// shared over HTTP shows the time it was made.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QTest>

namespace
{
// Sends requests by curl to one server program that all tests share and checks status, error text
// and stored rows. initTestCase starts it, logs in and shares a small file, then keeps the
// resulting message and the times around the upload. The data rows take their ids from that
// message, so they work only after it has succeeded. Refused requests must leave the message count
// as it was, which keeps the tests independent of each other's order.
QStringList post(const QString& body)
{
    return {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"), body};
}
}

class tst_JsonAnswers : public QObject
{
    Q_OBJECT

    BuiltWebServer m_server;
    QString m_sessionId;
    QTemporaryDir m_files;
    // These two bracket the upload in milliseconds since the epoch, and a creation time is
    // accepted only between them.
    qint64 m_sharedFrom = 0;
    qint64 m_sharedUntil = 0;
    QJsonObject m_sharedMessage;

    // Missing members give empty values instead of an error, so without an attachment the object
    // is empty and its id reads as 0.
    QJsonObject sharedAttachment() const
    {
        return m_sharedMessage.value(QStringLiteral("attachments")).toArray().at(0).toObject();
    }
    qint64 sharedAttachmentId() const { return sharedAttachment().value(QStringLiteral("attachmentId")).toInteger(); }
    // Reads the database rather than the API, so a row stored despite a refusal would show.
    qint64 storedMessages() const { return m_server.count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start(2, 1));
        m_sessionId = m_server.login(2);
        QVERIFY(!m_sessionId.isEmpty());
        QVERIFY(m_files.isValid());
        const QString path = m_files.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
        file.close();
        // The part carries the SHA-1 of exactly the bytes written above; change the file's content
        // and this must change with it.
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash("abc", QCryptographicHash::Sha1).toHex());
        // Taken directly before the request and again right after the reply, to keep the accepted
        // range as narrow as the upload itself.
        m_sharedFrom = QDateTime::currentMSecsSinceEpoch();
        const CurlReply shared = m_server.curlAs(
            m_sessionId, QStringLiteral("share-files?roomId=10"),
            {QStringLiteral("-F"), QStringLiteral("message={\"content\":\"shared\"};type=application/json"),
             QStringLiteral("-F"), QStringLiteral("file=@%1;headers=\"Content-SHA1: %2\"").arg(path, checksum)});
        m_sharedUntil = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(shared.status, 200);
        // The shared message is the newest in the room at this point, so the latest one, limited
        // to 1, is the one wanted.
        const CurlReply messages = m_server.curlAs(m_sessionId, QStringLiteral("rooms/10/messages?direction=latest&limit=1"));
        m_sharedMessage = messages.json().value(QStringLiteral("messages")).toArray().at(0).toObject();
        // Ids count from above 0 here, so this catches a reply without message or attachment
        // before the rows below build paths from it.
        QVERIFY2(sharedAttachmentId() > 0, messages.body.constData());
    }

    void refusedWithAText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");

        const QString noText = QStringLiteral("The member \"content\" must be a text");
        // Qt Test calls this data method after initTestCase, so the ids of the shared message are
        // already known.
        const QString message = QString::number(m_sharedMessage.value(QStringLiteral("messageId")).toInteger());
        const QString attachment = QString::number(sharedAttachmentId());
        QTest::newRow("message without content") << QStringLiteral("rooms/10/messages") << post(QStringLiteral("{}"))
                                                 << 400 << noText;
        QTest::newRow("message with another member only")
            << QStringLiteral("rooms/10/messages") << post(QStringLiteral("{\"text\":\"x\"}")) << 400 << noText;
        QTest::newRow("comment without content")
            << QStringLiteral("messages/%1/comments").arg(message) << post(QStringLiteral("{}")) << 400 << noText;
        QTest::newRow("messages sideways") << QStringLiteral("rooms/10/messages?direction=sideways") << QStringList() << 400
                                           << QStringLiteral("Wrong value of the query parameter \"direction\": sideways");
        // An empty value is not the same as a parameter left out: it is refused, and the text ends
        // right after the colon and its space.
        QTest::newRow("messages direction empty") << QStringLiteral("rooms/10/messages?direction=") << QStringList() << 400
                                                  << QStringLiteral("Wrong value of the query parameter \"direction\": ");
        QTest::newRow("comments sideways") << QStringLiteral("messages/%1/comments?direction=Back").arg(message)
                                           << QStringList() << 400
                                           << QStringLiteral("Wrong value of the query parameter \"direction\": Back");
        // The attachment exists, but as a.txt. Only the name is wrong, and the answer is the 404
        // of something not found.
        QTest::newRow("attachment under another name")
            << QStringLiteral("attachments/%1/other.txt").arg(attachment) << QStringList() << 404
            << QStringLiteral("Attachment not found by attachmentId=%1 and fileName=other.txt.").arg(attachment);
    }

    void refusedWithAText()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        // Counted for each row, since the shared message is already stored and the number does not
        // start at 0.
        const qint64 before = storedMessages();
        const CurlReply reply = m_server.curlAs(m_sessionId, path, arguments);
        // On a mismatch the whole reply is printed, which a bare comparison of numbers would not
        // show.
        QVERIFY2(reply.status == status, reply.head + reply.body);
        // The status is repeated in the JSON body, and both places must agree.
        QCOMPARE(reply.json().value(QStringLiteral("httpStatusCode")).toInt(), status);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), errorText);
        QCOMPARE(storedMessages(), before);
    }

    // The same attachment is read from two places: inside the message list fetched at the start,
    // and from its own route.
    void sharedAttachmentShowsWhenItWasMade_data()
    {
        QTest::addColumn<bool>("alone");
        QTest::newRow("in its message") << false;
        QTest::newRow("on its own") << true;
    }

    void sharedAttachmentShowsWhenItWasMade()
    {
        QFETCH(bool, alone);
        QJsonObject attachment = sharedAttachment();
        if (alone)
            attachment = m_server.curlAs(m_sessionId, QStringLiteral("attachments/%1").arg(sharedAttachmentId())).json();
        // A missing createdUtc reads as 0, which lies before the range and fails below.
        const qint64 created = attachment.value(QStringLiteral("createdUtc")).toInteger();
        // Both ends are included: with an upload from 1000 to 1250, a time of 1000 or 1250 passes
        // and 1251 does not. Server and test read the same machine's clock, so no tolerance is
        // needed.
        QVERIFY2(created >= m_sharedFrom && created <= m_sharedUntil,
                 qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(created).arg(m_sharedFrom).arg(m_sharedUntil)));
    }
};

KORVEL_TEST_CLASS(tst_JsonAnswers)
#include "tst_jsonanswers.moc"
