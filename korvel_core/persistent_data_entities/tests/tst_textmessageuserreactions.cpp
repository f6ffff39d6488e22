#include <test_support/TestMain.h>

#include <persistent_data_entities/TextMessageUserReactions.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
// A readable picture of a value: "A:5@10,7@11|B:9@12", groups in order, entries in order.
QString picture(const TextMessageUserReactions& reactions)
{
    QStringList groups;
    for (const TextMessageUserReactionGroup& group : reactions.groups()) {
        QStringList entries;
        for (const TextMessageUserReaction& entry : group.entries())
            entries.append(QStringLiteral("%1@%2").arg(entry.userId()).arg(entry.reactionUtcMillis()));
        groups.append(group.text() + QLatin1Char(':') + entries.join(QLatin1Char(',')));
    }
    return groups.join(QLatin1Char('|'));
}

struct Step
{
    qint64 userId;
    QString text;
    qint64 time;
};

// Bytes in the stored form, written by hand.
QByteArray storedGroups(qint32 declaredGroups, const QList<QPair<QString, QList<QPair<qint64, qint64>>>>& groups)
{
    ArgList args;
    args.append(declaredGroups);
    for (const auto& [text, entries] : groups) {
        args.append(text);
        args.append(qint32(entries.size()));
        for (const auto& [userId, time] : entries) {
            args.append(userId);
            args.append(time);
        }
    }
    return args.toByteArray();
}
}

Q_DECLARE_METATYPE(QList<Step>)

class tst_TextMessageUserReactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setReaction_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("expected");

        const QList<Step> base{{5, "A", 10}, {7, "A", 11}, {9, "B", 12}};
        QTest::newRow("first reaction") << QList<Step>{{5, "A", 10}} << "A:5@10";
        QTest::newRow("second user joins the group by time") << QList<Step>{{5, "A", 10}, {7, "A", 11}}
                                                            << "A:5@10,7@11";
        QTest::newRow("new text makes a second group, larger first") << base << "A:5@10,7@11|B:9@12";
        QTest::newRow("same text again takes it back") << base + QList<Step>{{5, "A", 13}} << "A:7@11|B:9@12";
        QTest::newRow("switching empties and drops the old group")
            << base + QList<Step>{{5, "A", 13}, {7, "B", 14}} << "B:9@12,7@14";
        QTest::newRow("growing to a tie keeps the order")
            << base + QList<Step>{{11, "B", 13}} << "A:5@10,7@11|B:9@12,11@13";
        QTest::newRow("the larger group moves first")
            << base + QList<Step>{{11, "B", 13}, {13, "B", 14}} << "B:9@12,11@13,13@14|A:5@10,7@11";
        QTest::newRow("tie keeps the earlier group first")
            << QList<Step>{{5, "A", 10}, {9, "B", 12}} << "A:5@10|B:9@12";
        QTest::newRow("empty text removes") << base + QList<Step>{{9, "", 20}} << "A:5@10,7@11";
        QTest::newRow("empty text without a reaction changes nothing") << base + QList<Step>{{42, "", 20}}
                                                                       << "A:5@10,7@11|B:9@12";
        QTest::newRow("negative user id changes nothing") << base + QList<Step>{{-1, "A", 20}, {-1, "", 21}}
                                                          << "A:5@10,7@11|B:9@12";
        QTest::newRow("earlier time is inserted by time") << QList<Step>{{5, "A", 10}, {7, "A", 5}}
                                                          << "A:7@5,5@10";
        QTest::newRow("equal time goes before") << QList<Step>{{5, "A", 10}, {7, "A", 10}} << "A:7@10,5@10";
        QTest::newRow("replacing text moves the user") << QList<Step>{{5, "A", 10}, {5, "B", 11}} << "B:5@11";
    }
    void setReaction()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, expected);
        TextMessageUserReactions reactions;
        for (const Step& step : steps)
            reactions.setReaction(step.userId, step.text, step.time);
        QCOMPARE(picture(reactions), expected);
        QCOMPARE(TextMessageUserReactions::fromByteArray(reactions.toByteArray()), reactions);
    }

    void setReactionStampsTheCurrentTime()
    {
        TextMessageUserReactions reactions;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        reactions.setReaction(3, QStringLiteral("👍"));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(reactions.groups().size(), 1);
        const TextMessageUserReaction entry = reactions.groups().at(0).entries().at(0);
        QCOMPARE(entry.reactionUnicodeText(), QStringLiteral("👍"));
        QVERIFY(entry.reactionUtcMillis() >= before && entry.reactionUtcMillis() <= after);
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("empty bytes, silently") << QByteArray() << "" << "";
        QTest::newRow("two groups")
            << storedGroups(2, {{"A", {{5, 10}, {7, 11}}}, {"B", {{9, 12}}}}) << "A:5@10,7@11|B:9@12" << "";
        QTest::newRow("stored order kept, even smaller first")
            << storedGroups(2, {{"B", {{9, 12}}}, {"A", {{5, 10}, {7, 11}}}}) << "B:9@12|A:5@10,7@11" << "";
        QTest::newRow("entries sorted by time") << storedGroups(1, {{"A", {{7, 11}, {5, 10}}}}) << "A:5@10,7@11" << "";
        QTest::newRow("negative user dropped, empty group kept")
            << storedGroups(2, {{"A", {{-3, 10}}}, {"B", {{9, 12}}}}) << ":|B:9@12" << "";
        QTest::newRow("count of 0 reads nothing") << storedGroups(0, {{"A", {{5, 10}}}}) << "" << "";
        QTest::newRow("negative count reads nothing") << storedGroups(-4, {}) << "" << "";
        QTest::newRow("more groups declared than stored")
            << storedGroups(2, {{"A", {{5, 10}}}}) << "" << "\"Cannot read QString by index 5\"";
        QTest::newRow("an entry cut short") << storedGroups(1, {{"A", {{5, 10}}}}).chopped(9) << ""
                                            << "\"Cannot read qint64 by index 4\"";
        QTest::newRow("not an ArgList") << QByteArray::fromHex("ff") << ""
                                        << "\"Cannot create ArgList from QByteArray\"";
        QTest::newRow("count of wrong type") << [] {
            ArgList args;
            args.append(qint64(1));
            return args.toByteArray();
        }() << "" << "\"Cannot read qint32 by index 0\"";
    }
    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, warning.toUtf8());
        QCOMPARE(picture(TextMessageUserReactions::fromByteArray(bytes)), expected);
    }

    void emptyGroupFromBytesStaysUntilSomethingChanges()
    {
        TextMessageUserReactions reactions =
            TextMessageUserReactions::fromByteArray(storedGroups(2, {{"A", {{-3, 10}}}, {"B", {{9, 12}}}}));
        const TextMessageUserReactions unchanged = reactions;
        reactions.setReaction(42, QString());
        QCOMPARE(reactions, unchanged);
        reactions.setReaction(42, QStringLiteral("B"), 13);
        QCOMPARE(picture(reactions), QStringLiteral("B:9@12,42@13"));
    }

    void byteForm()
    {
        TextMessageUserReactions reactions;
        QCOMPARE(reactions.toByteArray(), QByteArray());
        reactions.setReaction(5, QStringLiteral("A"), 10);
        QCOMPARE(reactions.toByteArray(), storedGroups(1, {{"A", {{5, 10}}}}));
    }

    void equality()
    {
        TextMessageUserReactions a;
        a.setReaction(5, QStringLiteral("A"), 10);
        TextMessageUserReactions b;
        b.setReaction(5, QStringLiteral("A"), 11);
        QVERIFY(a != b);
        b.setReaction(5, QStringLiteral("A"), 0); // takes it back
        b.setReaction(5, QStringLiteral("A"), 10);
        QCOMPARE(a, b);
        QVERIFY(a != TextMessageUserReactions());
    }
};

KORVEL_TEST_CLASS(tst_TextMessageUserReactions)
#include "tst_textmessageuserreactions.moc"
