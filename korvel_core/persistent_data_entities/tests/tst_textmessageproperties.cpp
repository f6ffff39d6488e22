/*
 * Checks how TextMessageProperties is stored as an ArgMap with the number keys 1 to 9, and how
 * tolerant reading is. mapBytes builds input maps by hand, everyMemberSet supplies a value without
 * defaults, and LogCapture shows whether reading was silent. Missing keys and wrong types fall
 * back to defaults or zero, unknown enumeration numbers also log a critical line, and keys above 9
 * are dropped. Read timestamps can also be decoded alone, without touching the other entries.
 */
#include <persistent_data_entities/TextMessageProperties.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
// Each member must differ from its default; otherwise a round trip could lose it unnoticed. A new
// member needs a line here as well.
TextMessageProperties everyMemberSet()
{
    TextMessageProperties properties;
    properties.setPriority(TextMessagePriority::Blocker);
    properties.setLastEditedUtcMillis(123456789);
    TextMessageReadTimestamps marks;
    // Marks and assignees are added out of order on purpose, since both are expected to compare
    // and print in sorted order.
    marks.insert(4, 1000);
    marks.insert(2, 900);
    properties.setTextMessageReadTimestamps(marks);
    properties.setIssueType(IssueType::MergeRequest);
    properties.setIssueStatus(IssueStatus::Declined);
    properties.setIssueAssignees(FlatSet<qint64>{9, 3});
    properties.setDateTimeDuration(DateTimeDuration(5000, 3600000));
    properties.setRepliedToTextMessageId(77);
    properties.textMessageUserReactions().setReaction(4, QStringLiteral("🎉"), 1200);
    return properties;
}

// Lets a test write keys and types that the real writer would never produce.
QByteArray mapBytes(const std::function<void(ArgMap&)>& fill)
{
    ArgMap map;
    fill(map);
    return map.toByteArray();
}
}

class tst_TextMessageProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<TextMessageProperties>("properties");
        QTest::newRow("defaults") << TextMessageProperties();
        QTest::newRow("every member set") << everyMemberSet();
    }
    void roundTrip()
    {
        QFETCH(TextMessageProperties, properties);
        LogCapture log;
        const TextMessageProperties read = TextMessageProperties::fromByteArray(properties.toByteArray());
        QCOMPARE(read, properties);
        // Comparing the bytes too catches a difference that operator== might overlook.
        QCOMPARE(read.toByteArray(), properties.toByteArray());
        QCOMPARE(log.texts(), QStringList());
    }

    void writerWritesAllNineKeys()
    {
        // Pins key numbers, stored types and default values. Defaults are written out too: no
        // reply is stored as -1 under key 8, and a null duration as an empty array under key 7.
        const QByteArray expected = mapBytes([](ArgMap& map) {
            map.insert(1, qint8(3));
            map.insert(2, qint64(0));
            map.insert(3, QByteArray());
            map.insert(4, qint8(1));
            map.insert(5, qint8(1));
            map.insert(6, QList<qint64>());
            map.insert(7, QByteArray());
            map.insert(8, qint64(-1));
            map.insert(9, QByteArray());
        });
        // Hex text makes a mismatch readable in the test output.
        QCOMPARE(TextMessageProperties().toByteArray().toHex(), expected.toHex());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextMessageProperties>("expected");
        QTest::addColumn<QStringList>("log");

        const QStringList noLog;
        // Starts from the complete default map and lets the row overwrite or add single keys.
        // Without the other keys, the missing enumerations would add log lines of their own.
        const auto withKeys = [](const std::function<void(ArgMap&)>& fill) {
            TextMessageProperties defaults;
            return mapBytes([&](ArgMap& map) {
                ArgMap::fromByteArray(defaults.toByteArray(), &map);
                fill(map);
            });
        };
        TextMessageProperties assignees;
        assignees.setIssueAssignees(FlatSet<qint64>{1, 3, 5});

        // Empty bytes act like a map without keys: priority, issue type and issue status each find
        // no number and report -1.
        QTest::newRow("empty bytes: defaults and three enumeration lines")
            << QByteArray() << TextMessageProperties()
            << QStringList{"Unexpected value: -1", "Unexpected value: -1",
                           "Unexpected value: -1"};
        // Bytes that can't be parsed end the reading early, so the three enumeration lines don't
        // appear here.
        QTest::newRow("not an ArgMap: defaults, silently") << QByteArray::fromHex("010203") << TextMessageProperties()
                                                           << noLog;
        // The list 5, 3, 5, 1 becomes the set 1, 3, 5.
        QTest::newRow("assignees sorted, repeats dropped")
            << withKeys([](ArgMap& map) { map.insert(6, QList<qint64>{5, 3, 5, 1}); }) << assignees << noLog;
        // The 55 is not widened to 64 bits. It is lost without a message, and the last edited time
        // reads as 0.
        QTest::newRow("Int32 where Int64 belongs gives 0")
            << withKeys([](ArgMap& map) { map.insert(2, qint32(55)); }) << TextMessageProperties() << noLog;
        // 9 fits the stored type but names no priority, so Normal is used and one line is logged.
        QTest::newRow("unknown priority number")
            << withKeys([](ArgMap& map) { map.insert(1, qint8(9)); }) << TextMessageProperties()
            << QStringList{"Unexpected value: 9"};
        QTest::newRow("key 10 ignored") << withKeys([](ArgMap& map) { map.insert(10, QStringLiteral("x")); })
                                        << TextMessageProperties() << noLog;
        // A bad nested value spoils just its own member; the rest of the properties is still read.
        QTest::newRow("15-byte duration logged, read as null")
            << withKeys([](ArgMap& map) { map.insert(7, QByteArray(15, 'x')); }) << TextMessageProperties()
            << QStringList{"Wrong serializedForm.length() 15"};
    }
    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextMessageProperties, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        const TextMessageProperties read = TextMessageProperties::fromByteArray(bytes);
        QCOMPARE(capture.texts(), log);
        // The texts were compared above; this adds that each line was logged as critical.
        for (const LogCapture::Line& line : capture.lines())
            QCOMPARE(line.type, QtCriticalMsg);
        QCOMPARE(read, expected);
    }

    void missingKeysGiveTheirDefaults()
    {
        // Supplies the three enumerations, whose absence would be logged, and a duration; the edit
        // time, assignees and reply id are left out.
        const QByteArray bytes = mapBytes([](ArgMap& map) {
            map.insert(1, qint8(TextMessagePriority::Blocker));
            map.insert(4, qint8(IssueType::Bug));
            map.insert(5, qint8(IssueStatus::Done));
            map.insert(7, DateTimeDuration(5000, 3600000).toByteArray());
        });
        const TextMessageProperties read = TextMessageProperties::fromByteArray(bytes);
        // The default for a missing reply id is -1, not the 0 that a plain number read would give.
        QCOMPARE(read.repliedToTextMessageId(), qint64(-1));
        QCOMPARE(read.lastEditedUtcMillis(), qint64(0));
        QVERIFY(read.issueAssignees().isEmpty());
        QCOMPARE(read.priority(), TextMessagePriority(TextMessagePriority::Blocker));
        QCOMPARE(read.issueType(), IssueType(IssueType::Bug));
        QCOMPARE(read.issueStatus(), IssueStatus(IssueStatus::Done));
        QCOMPARE(read.dateTimeDuration(), DateTimeDuration(5000, 3600000));
    }

    // Reading and writing back does not preserve unknown keys: the entry under 10 is gone from the
    // new bytes.
    void keyTenIsNotWrittenAgain()
    {
        ArgMap map;
        ArgMap::fromByteArray(TextMessageProperties().toByteArray(), &map);
        map.insert(10, QStringLiteral("later field"));
        QCOMPARE(TextMessageProperties::fromByteArray(map.toByteArray()).toByteArray(),
                 TextMessageProperties().toByteArray());
    }

    void readTimestampsAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextMessageReadTimestamps>("expected");

        // Inserted in the opposite order to everyMemberSet, so the first row also shows that
        // insertion order doesn't affect equality.
        TextMessageReadTimestamps marks;
        marks.insert(2, 900);
        marks.insert(4, 1000);
        QTest::newRow("from full properties") << everyMemberSet().toByteArray() << marks;
        QTest::newRow("not an ArgMap") << QByteArray::fromHex("010203") << TextMessageReadTimestamps();
        // Priority 99 would log a line if it were decoded. The silence checked below proves that
        // only key 3 is interpreted.
        QTest::newRow("bad enumerations are not decoded") << mapBytes([&](ArgMap& map) {
            map.insert(1, qint8(99));
            map.insert(3, marks.toByteArray());
        }) << marks;
        // A number where bytes belong gives empty timestamps, again without a message.
        QTest::newRow("key 3 of another type") << mapBytes([](ArgMap& map) { map.insert(3, qint64(5)); })
                                               << TextMessageReadTimestamps();
    }
    void readTimestampsAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextMessageReadTimestamps, expected);
        LogCapture log;
        QCOMPARE(TextMessageProperties::textMessageReadTimestampsFromByteArray(bytes), expected);
        QCOMPARE(log.texts(), QStringList());
    }

    void equalityCoversEveryMember()
    {
        const TextMessageProperties base = everyMemberSet();
        // One change for each member set in everyMemberSet, each to a value different from the one
        // there. A new member needs its own entry, or its absence from operator== would go
        // unnoticed.
        QList<std::function<void(TextMessageProperties&)>> changes{
            [](auto& p) { p.setPriority(TextMessagePriority::Low); },
            [](auto& p) { p.setLastEditedUtcMillis(1); },
            [](auto& p) { p.textMessageReadTimestamps().insert(4, 1001); },
            [](auto& p) { p.setIssueType(IssueType::Bug); },
            [](auto& p) { p.setIssueStatus(IssueStatus::Done); },
            [](auto& p) { p.setIssueAssignees(FlatSet<qint64>{3}); },
            [](auto& p) { p.setDateTimeDuration(DateTimeDuration()); },
            [](auto& p) { p.setRepliedToTextMessageId(-1); },
            [](auto& p) { p.textMessageUserReactions().setReaction(5, QStringLiteral("🎉"), 1300); },
        };
        for (qsizetype i = 0; i < changes.size(); ++i) {
            // Works on a copy, so the changes don't add up. It also shows that copies are
            // independent: if the change reached base, the two would still be equal.
            TextMessageProperties changed = base;
            changes.at(i)(changed);
            // The index in the message tells which entry of the list was not noticed.
            QVERIFY2(changed != base, qPrintable(QString::number(i)));
        }
        QCOMPARE(TextMessageProperties(base), base);
    }

    void toString()
    {
        // The text has no entry for user reactions, so two values that print alike can still be
        // unequal.
        QCOMPARE(TextMessageProperties().toString(),
                 QStringLiteral("TextMessageProperties[m_priority.name()=Normal, m_lastEditedUtcMillis=0, "
                                "m_textMessageReadTimestamps=TextMessageReadTimestamps[], m_issueType.name()=Task, "
                                "m_issueStatus.name()=Backlog, m_issueAssignees={}, "
                                "m_dateTimeDuration.toDebugString()=DateTimeDuration[Null], "
                                "m_repliedToTextMessageId=-1]"));
        TextMessageProperties properties;
        // Printed in numeric order, -1, 3, 10; sorting as text would put 10 before 3.
        properties.setIssueAssignees(FlatSet<qint64>{3, 10, -1});
        properties.textMessageReadTimestamps().insert(2, 5);
        QVERIFY(properties.toString().contains(QStringLiteral("m_issueAssignees={-1,3,10}")));
        QVERIFY(properties.toString().contains(QStringLiteral("m_textMessageReadTimestamps=TextMessageReadTimestamps[2:5]")));
    }
};

KORVEL_TEST_CLASS(tst_TextMessageProperties)
#include "tst_textmessageproperties.moc"
