/*
 * Checks a collection that keeps several lists of ping times under one user id, both through its
 * text form and its map. Users come in ascending order of id, and the lists of one user in the
 * order they were inserted.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/PingTimes.h>

#include <QTest>

class TestPingTimes : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<PingTimes>("times");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << PingTimes() << "PingTimes[]";

        PingTimes twoUsers;
        twoUsers.insert(7, {9});
        twoUsers.insert(5, {12, 15});
        QTest::newRow("ascending user ids") << twoUsers << "PingTimes[5={12,15}, 7={9}]";

        PingTimes twoSessions;
        twoSessions.insert(5, {1});
        twoSessions.insert(5, {2, 3});
        // A list without times is still an entry of its own and prints as empty braces.
        twoSessions.insert(5, {});
        QTest::newRow("sessions of one user in insertion order") << twoSessions << "PingTimes[5={1}, 5={2,3}, 5={}]";
    }

    void text()
    {
        QFETCH(PingTimes, times);
        QFETCH(QString, expected);
        QCOMPARE(times.toString(), expected);
    }

    void multiMap()
    {
        PingTimes times;
        times.insert(5, {1});
        times.insert(5, {2});
        times.insert(3, {4});
        // Counts lists, not users: two for user 5 and one for user 3.
        QCOMPARE(times.size(), 3);
        QCOMPARE(times.timesByUserId().values(5), (QList<QList<qint16>>{{1}, {2}}));
        QCOMPARE(times.timesByUserId().firstKey(), 3);
    }
};

KORVEL_TEST_CLASS(TestPingTimes)
#include "tst_pingtimes.moc"
