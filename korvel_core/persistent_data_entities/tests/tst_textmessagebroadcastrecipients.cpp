/*
 * Checks the byte form of TextMessageBroadcastRecipients, which is an ArgList of four elements in
 * fixed order: user ids, the flag for all users, room ids, the flag for all rooms. Values are
 * written, read back and compared, and damaged or extended bytes are fed to the reader. A null
 * value and empty bytes stand for each other, and input that can't be read also ends as null, but
 * with a critical message.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/TextMessageBroadcastRecipients.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

class TestTextMessageBroadcastRecipients : public QObject
{
    Q_OBJECT

private slots:
    void nullValue()
    {
        const TextMessageBroadcastRecipients recipients;
        QVERIFY(recipients.isNull());
        QVERIFY(recipients.userIdsToSendTo().isEmpty());
        QVERIFY(!recipients.isSendToAllUsers());
        QVERIFY(recipients.roomIdsToSendTo().isEmpty());
        QVERIFY(!recipients.isSendToAllRooms());
        QCOMPARE(recipients.toByteArray(), QByteArray());
        QVERIFY(TextMessageBroadcastRecipients::fromByteArray(QByteArray()).isNull());
        QCOMPARE(recipients.toString(), QString("TextMessageBroadcastRecipients[Null]"));
    }

    void byteForm()
    {
        const TextMessageBroadcastRecipients recipients({1, 2}, false, {}, true);
        // Builds the expected bytes by hand, which pins the order and element types. A round trip
        // alone would not notice if writer and reader changed together.
        ArgList expected;
        expected.append(QList<qint64>{1, 2});
        expected.append(false);
        expected.append(QList<qint64>{});
        expected.append(true);
        QCOMPARE(recipients.toByteArray(), expected.toByteArray());
        QCOMPARE(recipients.toString(), QString("TextMessageBroadcastRecipients[m_userIdsToSendTo={1,2}, "
                                                "m_isSendToAllUsers=false, m_roomIdsToSendTo={}, m_isSendToAllRooms=true]"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<TextMessageBroadcastRecipients>("recipients");
        QTest::newRow("users, all rooms") << TextMessageBroadcastRecipients({1, 2}, false, {}, true);
        QTest::newRow("all users, rooms") << TextMessageBroadcastRecipients({}, true, {9, -3, 9}, false);
        // Empty lists and false flags are still a real value: it must come back as not null,
        // unlike empty bytes.
        QTest::newRow("nothing selected") << TextMessageBroadcastRecipients({}, false, {}, false);
        QTest::newRow("everything") << TextMessageBroadcastRecipients({5}, true, {6}, true);
    }

    void roundTrip()
    {
        QFETCH(TextMessageBroadcastRecipients, recipients);
        const TextMessageBroadcastRecipients read = TextMessageBroadcastRecipients::fromByteArray(recipients.toByteArray());
        QVERIFY(!read.isNull());
        QCOMPARE(read, recipients);
    }

    void trailingElementsAreIgnored()
    {
        const TextMessageBroadcastRecipients recipients({4}, false, {8}, false);
        ArgList args;
        ArgList::fromByteArray(recipients.toByteArray(), &args);
        // A fifth element must not disturb reading the first four, so the format can grow at its
        // end.
        args.append(QString("later field"));
        QCOMPARE(TextMessageBroadcastRecipients::fromByteArray(args.toByteArray()), recipients);
    }

    void corrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        ArgList firstTwo;
        firstTwo.append(QList<qint64>{1});
        firstTwo.append(true);
        // Indexes 0 and 1 can be read, so the error names index 2, the first missing element.
        QTest::newRow("only two elements") << firstTwo.toByteArray() << "Cannot read QList<qint64> by index 2";

        ArgList wrongType;
        wrongType.append(QList<qint64>{1});
        // An Int8 of 1 is not converted to true; the stored type has to match.
        wrongType.append(qint8(1));
        QTest::newRow("Int8 for a Bool") << wrongType.toByteArray() << "Cannot read bool by index 1";

        // The length is given because the data contains zero bytes; without it the array would end
        // after two bytes.
        QTest::newRow("not an ArgList") << QByteArray("\x12\x01\x00\x00\x00", 5) << "Cannot create ArgList from QByteArray";
    }

    void corrupt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // The message is logged as a quoted string, so the quotes are added here to keep the rows
        // readable.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("\"" + error + "\""));
        QVERIFY(TextMessageBroadcastRecipients::fromByteArray(bytes).isNull());
    }
};

KORVEL_TEST_CLASS(TestTextMessageBroadcastRecipients)
#include "tst_textmessagebroadcastrecipients.moc"
