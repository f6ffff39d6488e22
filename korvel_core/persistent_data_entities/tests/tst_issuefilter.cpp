/*
 * These tests check which issues an IssueFilter lets through, when two filters are equal and how
 * they hash, and what an IssueChart holds. Two helpers build the issue properties and the assignee
 * filters that the tables use, so a row spells out little beyond the property it is about. A
 * filter is a conjunction of tests on author, room, assignees, type, status and priority, where an
 * empty list sets no condition. The hash tests then tie the hash to equality, to an exact formula
 * and to use as a QHash key.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessageProperties.h>

#include <QTest>

namespace
{
// The defaults make a Backlog task of Normal priority, and the "not listed" rows rely on them:
// issue({}) fails the filter for Blocker because its priority is Normal.
TextMessageProperties issue(const FlatSet<qint64>& assignees,
                            IssueType type = IssueType::Task,
                            IssueStatus status = IssueStatus::Backlog,
                            TextMessagePriority priority = TextMessagePriority::Normal)
{
    TextMessageProperties properties;
    properties.setIssueAssignees(assignees);
    properties.setIssueType(type);
    properties.setIssueStatus(status);
    properties.setPriority(priority);
    return properties;
}

// The constructor takes authors, rooms, assignees, types, statuses, priorities and the unassigned
// flag, in that order. Several lists have the same type, so swapping two of them would still
// compile.
IssueFilter assigneeFilter(const FlatSet<qint64>& assignees, bool isUnassignedIncluded)
{
    return IssueFilter({}, {}, assignees, {}, {}, {}, isUnassignedIncluded);
}
}

class TestIssueFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        // The column types must be known to Qt's meta-type system, because each cell is stored
        // type-erased and fetched back by name.
        QTest::addColumn<IssueFilter>("filter");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<TextMessageProperties>("properties");
        QTest::addColumn<bool>("matches");

        const IssueFilter all;
        // Author 1 and room 2 are fillers wherever the filter has no author or room list. The ll
        // suffix makes them the qint64 that the columns demand.
        QTest::newRow("empty filter, unassigned") << all << 1ll << 2ll << issue({}) << true;
        QTest::newRow("empty filter, assigned") << all << 1ll << 2ll << issue({5, 6}, IssueType::Bug) << true;

        // With the flag set and no assignee listed, the assignee test is active and only issues
        // without assignees pass; an empty list alone would let everything through.
        const IssueFilter onlyUnassigned = assigneeFilter({}, true);
        QTest::newRow("flag only, unassigned") << onlyUnassigned << 1ll << 2ll << issue({}) << true;
        QTest::newRow("flag only, assigned") << onlyUnassigned << 1ll << 2ll << issue({7}) << false;

        // The flag and the list are alternatives: an issue passes when it has no assignee or when
        // at least one of its assignees is listed.
        const IssueFilter sevenOrUnassigned = assigneeFilter({7}, true);
        QTest::newRow("7 or unassigned: unassigned") << sevenOrUnassigned << 1ll << 2ll << issue({}) << true;
        QTest::newRow("7 or unassigned: 7 alone") << sevenOrUnassigned << 1ll << 2ll << issue({7}) << true;
        QTest::newRow("7 or unassigned: 7 among others") << sevenOrUnassigned << 1ll << 2ll << issue({3, 7, 9}) << true;
        QTest::newRow("7 or unassigned: others") << sevenOrUnassigned << 1ll << 2ll << issue({3, 9}) << false;

        // One common assignee is enough: {3, 9} shares 9 with {7, 9}. Without the flag an issue
        // with no assignee fails as soon as the list has an entry.
        const IssueFilter sevenOrNine = assigneeFilter({7, 9}, false);
        QTest::newRow("7 or 9: 3 and 9") << sevenOrNine << 1ll << 2ll << issue({3, 9}) << true;
        QTest::newRow("7 or 9: unassigned") << sevenOrNine << 1ll << 2ll << issue({}) << false;
        QTest::newRow("7 or 9: 8") << sevenOrNine << 1ll << 2ll << issue({8}) << false;

        // The author is compared with the userId argument and not with anything in the properties,
        // which is why the two rows differ in that number alone.
        const IssueFilter authors({4, 8}, {}, {}, {}, {}, {}, false);
        QTest::newRow("author listed") << authors << 8ll << 2ll << issue({}) << true;
        QTest::newRow("author not listed") << authors << 5ll << 2ll << issue({}) << false;

        // 25 lies between the two listed rooms, so a test that took the list for a range would let
        // it through.
        const IssueFilter rooms({}, {20, 30}, {}, {}, {}, {}, false);
        QTest::newRow("room listed") << rooms << 1ll << 30ll << issue({}) << true;
        QTest::newRow("room not listed") << rooms << 1ll << 25ll << issue({}) << false;

        const IssueFilter types({}, {}, {}, {IssueType::Bug, IssueType::Epic}, {}, {}, false);
        QTest::newRow("type listed") << types << 1ll << 2ll << issue({}, IssueType::Epic) << true;
        QTest::newRow("type not listed") << types << 1ll << 2ll << issue({}, IssueType::Task) << false;

        const IssueFilter statuses({}, {}, {}, {}, {IssueStatus::Done, IssueStatus::Declined}, {}, false);
        QTest::newRow("status listed")
            << statuses << 1ll << 2ll << issue({}, IssueType::Task, IssueStatus::Declined) << true;
        QTest::newRow("status not listed")
            << statuses << 1ll << 2ll << issue({}, IssueType::Task, IssueStatus::ToDo) << false;

        const IssueFilter priorities({}, {}, {}, {}, {}, {TextMessagePriority::Blocker}, false);
        QTest::newRow("priority listed") << priorities << 1ll << 2ll
                                         << issue({}, IssueType::Task, IssueStatus::Backlog, TextMessagePriority::Blocker)
                                         << true;
        QTest::newRow("priority not listed") << priorities << 1ll << 2ll << issue({}) << false;

        // Each list has one entry and the fitting issue meets them all. The second row changes
        // only the priority, from High to Low, which must be enough to reject it.
        const IssueFilter everything({1}, {2}, {3}, {IssueType::Story}, {IssueStatus::InProgress},
                                     {TextMessagePriority::High}, false);
        const TextMessageProperties fitting = issue({3}, IssueType::Story, IssueStatus::InProgress, TextMessagePriority::High);
        QTest::newRow("every test passes") << everything << 1ll << 2ll << fitting << true;
        QTest::newRow("one test fails") << everything << 1ll << 2ll
                                        << issue({3}, IssueType::Story, IssueStatus::InProgress, TextMessagePriority::Low)
                                        << false;
    }

    void matches()
    {
        QFETCH(IssueFilter, filter);
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(TextMessageProperties, properties);
        QFETCH(bool, matches);
        QCOMPARE(filter.matches(userId, roomId, properties), matches);
    }

    void equalityAndHash_data()
    {
        QTest::addColumn<IssueFilter>("a");
        QTest::addColumn<IssueFilter>("b");
        QTest::addColumn<bool>("equal");
        const IssueFilter full({1, 2}, {3}, {4}, {IssueType::Bug}, {IssueStatus::Done}, {TextMessagePriority::Low}, true);
        // The authors are given as {2, 1} against {1, 2}: the sets sort their values, so the order
        // of the arguments affects neither equality nor the hash.
        QTest::newRow("same") << full
                              << IssueFilter({2, 1}, {3}, {4}, {IssueType::Bug}, {IssueStatus::Done},
                                             {TextMessagePriority::Low}, true)
                              << true;
        QTest::newRow("both empty") << IssueFilter() << IssueFilter({}, {}, {}, {}, {}, {}, false) << true;
        // The lists are all empty on both sides, so the flag has to take part in the comparison by
        // itself.
        QTest::newRow("flag only") << assigneeFilter({}, true) << assigneeFilter({}, false) << false;
        QTest::newRow("authors") << IssueFilter({1}, {}, {}, {}, {}, {}, false) << IssueFilter() << false;
        QTest::newRow("rooms") << IssueFilter({}, {1}, {}, {}, {}, {}, false) << IssueFilter() << false;
        QTest::newRow("types") << IssueFilter({}, {}, {}, {IssueType::Bug}, {}, {}, false)
                               << IssueFilter({}, {}, {}, {IssueType::Epic}, {}, {}, false) << false;
        // By the formula in hashFormula() these two hash alike, since the lists' hashes are simply
        // added up. Equality therefore has to compare list by list.
        QTest::newRow("same ids in another list") << IssueFilter({5}, {}, {}, {}, {}, {}, false)
                                                  << IssueFilter({}, {5}, {}, {}, {}, {}, false) << false;
    }

    void equalityAndHash()
    {
        QFETCH(IssueFilter, a);
        QFETCH(IssueFilter, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        // Only equal filters are held to equal hashes; unequal ones may collide, so nothing is
        // asserted for them.
        if (equal) {
            // Equality must carry over to the hash for whatever seed QHash passes in, hence
            // several seeds.
            for (size_t seed : {size_t(0), size_t(1), size_t(0x9e3779b97f4a7c15)})
                QCOMPARE(qHash(a, seed), qHash(b, seed));
        }
    }

    void hashFormula()
    {
        // Each list is Qt's qHashRange over its values widened to 64 bits, with the same seed; the flag
        // adds the seeded hash of a constant.
        const size_t seed = 12345;
        // The numbers are the enumerators' underlying values in ascending order, the order in
        // which FlatSet keeps them. qHashRange depends on order, and renumbering an enumerator
        // changes the hash and fails this test.
        const QList<qint64> users{3, 9}, rooms{-1}, assignees{}, types{2, 3}, statuses{7}, priorities{0, 5};
        const IssueFilter filter(FlatSet<qint64>(users), FlatSet<qint64>(rooms), FlatSet<qint64>(assignees),
                                 {IssueType::Subtask, IssueType::Bug}, {IssueStatus::Declined},
                                 {TextMessagePriority::Blocker, TextMessagePriority::Trivial}, false);
        // The sum starts with the constant for a cleared flag; the flagged filter below uses the
        // other constant.
        size_t expected = qHash(qint64(0x55555555), seed);
        // Each list starts afresh from the same seed, so the empty assignee list still adds a
        // term.
        for (const QList<qint64>* list : {&users, &rooms, &assignees, &types, &statuses, &priorities})
            expected += qHashRange(list->cbegin(), list->cend(), seed);
        QCOMPARE(filter.hash(seed), expected);

        const IssueFilter flagged = assigneeFilter({}, true);
        // qHashRange returns its seed for an empty range, so six empty lists add 6 * 12345 = 74070
        // to the hash of the flag's constant.
        QCOMPARE(flagged.hash(seed), 6 * seed + qHash(qint64(0xAAAAAAAA), seed));
    }

    void keysAHash()
    {
        QHash<IssueFilter, int> charts;
        charts.insert(assigneeFilter({7}, true), 1);
        charts.insert(assigneeFilter({7}, false), 2);
        // This key equals the first one, so the insert replaces the value 1 with 3 and the size
        // stays 2. The key without the flag remains an entry of its own.
        charts.insert(assigneeFilter({7}, true), 3);
        QCOMPARE(charts.size(), 2);
        QCOMPARE(charts.value(assigneeFilter({7}, true)), 3);
    }

    void emptyChart()
    {
        const IssueChart chart;
        QVERIFY(chart.textMessageIdsByIssueStatus().isEmpty());
        QVERIFY(chart.roomIds().isEmpty());
        QVERIFY(chart.userIds().isEmpty());
        QVERIFY(chart.issueAssignees().isEmpty());
        // A default chart and one built from four empty containers must be equal, so there is no
        // separate null state to tell them apart.
        QCOMPARE(chart, IssueChart({}, {}, {}, {}));
    }

    void chartMembers()
    {
        const IssueChart chart({{IssueStatus::Done, {4, 6}}, {IssueStatus::ToDo, {5}}}, {10}, {1, 2}, {7});
        QCOMPARE(chart.textMessageIdsByIssueStatus().value(IssueStatus::Done), (FlatSet<qint64>{4, 6}));
        // The key is tested with contains(), because value() would return an empty set for a
        // status that is missing as well as for one without messages.
        QVERIFY(!chart.textMessageIdsByIssueStatus().contains(IssueStatus::Backlog));
        // No extra parentheses are needed for a single value, as there is no comma for the macro
        // to split at.
        QCOMPARE(chart.roomIds(), FlatSet<qint64>{10});
        QCOMPARE(chart.userIds(), (FlatSet<qint64>{1, 2}));
        QCOMPARE(chart.issueAssignees(), FlatSet<qint64>{7});
        QVERIFY(chart != IssueChart());
    }
};

KORVEL_TEST_CLASS(TestIssueFilter)
#include "tst_issuefilter.moc"
