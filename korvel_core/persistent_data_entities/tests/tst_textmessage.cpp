/*
 * Checks TextMessage: its null state, comparison, read marks, setters and text form. Most tests
 * start from the message built by post() and change one aspect of it, so a differing result can be
 * traced to that aspect. Two kinds of sameness are kept apart: the comparison operators look at
 * the content too, while hasEqualDatabaseKeys ignores text, type, markup, times, reactions and
 * read marks. Changing a message through its setters leaves the modification time alone, whereas
 * markAsReadBy moves it to the current time.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>
#include <QTest>

namespace
{
// Author 2, room 3 and both times of 5000 are fixed, and toString() below spells them out, so
// changing them here breaks that test.
TextMessage post(qint64 id = 7, qint64 parentId = 0)
{
    return TextMessage(id, 2, 3, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("Hello"), TextMessageProperties(), 5000, 5000);
}
}

class tst_TextMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nullMessage()
    {
        const TextMessage message;
        QVERIFY(message.isNull());
        QCOMPARE(message.textMessageType(), TextMessageType(TextMessageType::Regular));
        QCOMPARE(message.textMarkupType(), TextMarkupType(TextMarkupType::TextPlain));
        // -1 stands for "replies to nothing", also in a null message.
        QCOMPARE(message.properties().repliedToTextMessageId(), qint64(-1));
        QCOMPARE(message.toString(), QStringLiteral("TextMessage[Null]"));
        QVERIFY(!post().isNull());
    }

    void isInDiscussion_data()
    {
        QTest::addColumn<qint64>("parentId");
        QTest::addColumn<bool>("inDiscussion");
        QTest::newRow("top level") << qint64(0) << false;
        // Only a parent id above zero counts as a discussion; 0 and -1 both mean top level.
        QTest::newRow("negative parent") << qint64(-1) << false;
        QTest::newRow("reply") << qint64(1) << true;
    }
    void isInDiscussion()
    {
        QFETCH(qint64, parentId);
        QFETCH(bool, inDiscussion);
        QCOMPARE(post(7, parentId).isInDiscussion(), inDiscussion);
    }

    void equality_data()
    {
        QTest::addColumn<TextMessage>("other");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("equalKeys");

        // Each call starts from a fresh post(), so changes from one row can't leak into another.
        const auto changed = [](const std::function<void(TextMessage&)>& change) {
            TextMessage message = post();
            change(message);
            return message;
        };
        QTest::newRow("copy") << post() << true << true;
        // The change goes through properties() in place, so this also relies on properties()
        // giving access to the message's own data and not to a copy.
        QTest::newRow("one reaction") << changed([](TextMessage& m) {
            m.properties().textMessageUserReactions().setReaction(4, QStringLiteral("A"), 1);
        }) << false << true;
        QTest::newRow("one read mark")
            << changed([](TextMessage& m) { m.properties().textMessageReadTimestamps().insert(4, 1); }) << false
            << true;
        QTest::newRow("text, type, markup, time") << changed([](TextMessage& m) {
            m.setText(QStringLiteral("other"));
            m.setTextMessageType(TextMessageType::Issue);
            m.setTextMarkupType(TextMarkupType::TextMarkdown);
            m.setLastModifiedUtcMillis(9);
        }) << false << true;
        // Parent, id and author are each changed alone, which shows that each of them is part of
        // the database keys.
        QTest::newRow("parent only") << post(7, 1) << false << false;
        QTest::newRow("id only") << post(8) << false << false;
        QTest::newRow("author only")
            << TextMessage(7, 9, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("Hello"),
                           TextMessageProperties(), 5000, 5000)
            << false << false;
        QTest::newRow("null flag only")
            << TextMessage(0, 0, 0, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                           TextMessageProperties(), 0, 0)
            << false << false;
    }
    void equality()
    {
        QFETCH(TextMessage, other);
        QFETCH(bool, equal);
        QFETCH(bool, equalKeys);
        // Goes through operator!=, so a row marked equal expects false here.
        QCOMPARE(post() != other, !equal);
        QCOMPARE(post().hasEqualDatabaseKeys(other), equalKeys);
    }

    // A comparison cut to eight bits would see 0 for both types and call the messages equal.
    void textTypeComparesAllSixteenBits()
    {
        TextMessage issue = post();
        issue.setTextMessageType(TextMessageType::Issue);
        TextMessage meeting = post();
        meeting.setTextMessageType(TextMessageType::Meeting);
        QVERIFY(issue != meeting); // 256 and 512 share their low byte
    }

    void markAsReadBy_data()
    {
        QTest::addColumn<TextMessage>("message");
        TextMessage read = post();
        // Gives marks 102, 103 and 104 to users 2, 3 and 4, so the message already has readers
        // before the call under test.
        for (qint64 userId : {2, 3, 4})
            read.properties().textMessageReadTimestamps().insert(userId, 100 + userId);
        QTest::newRow("read by three") << read;
        QTest::newRow("null message") << TextMessage();
    }
    void markAsReadBy()
    {
        QFETCH(TextMessage, message);
        // Taken before the call, because marking a null message as read must leave it null
        // although its properties change.
        const bool wasNull = message.isNull();
        // The method reads the clock itself, so the exact time is unknown; the two readings around
        // the call give the bounds.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        message.markAsReadBy(5);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const TextMessageReadTimestamps& marks = message.properties().textMessageReadTimestamps();
        // The earlier marks of users 2, 3 and 4 are gone: the new mark replaces the set instead of
        // joining it.
        QCOMPARE(marks.userIds(), QList<qint64>{5});
        // Mark and modification time must come from a single clock reading, or they could differ
        // by a millisecond.
        QCOMPARE(marks.readUtcMillis(5), message.lastModifiedUtcMillis());
        QVERIFY(message.lastModifiedUtcMillis() >= before && message.lastModifiedUtcMillis() <= after);
        QCOMPARE(message.isNull(), wasNull);
    }

    void settersTouchOneField()
    {
        TextMessage message = post();
        message.setText(QStringLiteral("changed"));
        message.setTextMarkupType(TextMarkupType::TextCode);
        message.setTextMessageType(TextMessageType::Meeting);
        // Callers that want a new modification time have to set it themselves after using these
        // setters.
        QCOMPARE(message.lastModifiedUtcMillis(), qint64(5000));
        QCOMPARE(message.text(), QStringLiteral("changed"));
        QVERIFY(message.hasEqualDatabaseKeys(post()));
    }

    void toString()
    {
        TextMessage message = post();
        // Taken from the properties class itself, so a change to its text form doesn't break this
        // test.
        const QString properties = TextMessageProperties().toString();
        QCOMPARE(message.toString(),
                 QStringLiteral("TextMessage[m_textMessageId=7, m_userId=2, m_roomId=3, m_parentTextMessageId=0, "
                                "m_textMessageType.name()=Regular, m_textMarkupType.name()=TextPlain, m_text=Hello, "
                                "m_properties=%1, m_createdUtcMillis=5000, m_lastModifiedUtcMillis=5000]")
                     .arg(properties));
        // 512 must map to Meeting, a number that would not survive being stored in one byte.
        message.setTextMessageType(TextMessageType::fromInt(512));
        QVERIFY(message.toString().contains(QStringLiteral("m_textMessageType.name()=Meeting")));
    }
};

KORVEL_TEST_CLASS(tst_TextMessage)
#include "tst_textmessage.moc"
