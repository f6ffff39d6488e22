/*
 * Pins the exact text form and the comparison rules of the intercom value types. Qt Test runs
 * inequality_data() first and then calls inequality() once for each row it made, passing values
 * through the named columns "other" and "differs". The baseline summary is built apart from the
 * rows, so the two functions must keep the same values.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserIntercomSummary.h>

#include <QTest>

class TestUserIntercomSummary : public QObject
{
    Q_OBJECT

private slots:
    void peers()
    {
        QCOMPARE(IntercomPeers({4, 9}).toString(), QString("IntercomPeers[m_roomIds={4,9}]"));
        QCOMPARE(IntercomPeers().toString(), QString("IntercomPeers[m_roomIds={}]"));
        QCOMPARE(IntercomPeers({4, 9}), IntercomPeers({4, 9}));
        // Peers compare as a sequence: the same two ids in another order are unequal, and below a
        // repeated id counts too, so {4} is not {4,4}.
        QVERIFY(IntercomPeers({4, 9}) != IntercomPeers({9, 4}));
        QVERIFY(IntercomPeers({4}) != IntercomPeers({4, 4}));
    }

    void nullSummary()
    {
        const UserIntercomSummary summary;
        QVERIFY(summary.isNull());
        QCOMPARE(summary.userId(), 0);
        QVERIFY(summary.peersToReceiveAudioFrom().roomIds().isEmpty());
        QVERIFY(summary.peersToStreamCameraTo().roomIds().isEmpty());
        QCOMPARE(summary.toString(), QString("UserIntercomSummary[Null]"));
    }

    void text()
    {
        // Four different lists, one of them empty, so that two members swapped in the constructor
        // or in the text would show.
        const UserIntercomSummary summary(3, IntercomPeers({1}), IntercomPeers({2, 5}), IntercomPeers(), IntercomPeers({7}));
        QCOMPARE(summary.toString(),
                 QString("UserIntercomSummary[m_userId=3, "
                         "m_peersToReceiveAudioFrom=IntercomPeers[m_roomIds={1}], "
                         "m_peersToStreamAudioTo=IntercomPeers[m_roomIds={2,5}], "
                         "m_peersToReceiveCameraFrom=IntercomPeers[m_roomIds={}], "
                         "m_peersToStreamCameraTo=IntercomPeers[m_roomIds={7}]]"));
    }

    void inequality_data()
    {
        const IntercomPeers a({1, 2});
        const IntercomPeers b({3});
        QTest::addColumn<UserIntercomSummary>("other");
        QTest::addColumn<bool>("differs");
        // Apart from the default-constructed row, each differing row changes one argument of this
        // one, so a member left out of the comparison fails under its own row name.
        QTest::newRow("same") << UserIntercomSummary(3, a, b, a, b) << false;
        QTest::newRow("user id") << UserIntercomSummary(4, a, b, a, b) << true;
        QTest::newRow("null flag") << UserIntercomSummary() << true;
        QTest::newRow("receive audio order") << UserIntercomSummary(3, IntercomPeers({2, 1}), b, a, b) << true;
        QTest::newRow("stream audio") << UserIntercomSummary(3, a, a, a, b) << true;
        QTest::newRow("receive camera") << UserIntercomSummary(3, a, b, b, b) << true;
        QTest::newRow("stream camera") << UserIntercomSummary(3, a, b, a, IntercomPeers()) << true;
    }

    void inequality()
    {
        QFETCH(UserIntercomSummary, other);
        QFETCH(bool, differs);
        // Must equal the "same" row, that is user 3 with a={1,2} and b={3}.
        const UserIntercomSummary summary(3, IntercomPeers({1, 2}), IntercomPeers({3}), IntercomPeers({1, 2}),
                                          IntercomPeers({3}));
        QCOMPARE(summary != other, differs);
    }
};

KORVEL_TEST_CLASS(TestUserIntercomSummary)
#include "tst_userintercomsummary.moc"
