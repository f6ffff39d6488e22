/*
 * Raises real signals in the test process and checks that QuitSignalNotifier reports them as
 * quitRequested from the event loop. Signal handling belongs to the whole process, so each test
 * creates its own notifier and lets it go before the next test starts. A quit signal raised with
 * no active notifier would by default end the test program.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/process_signals/QuitSignalNotifier.h>

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class tst_QuitSignalNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachQuitSignalArrivesOnTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void eachQuitSignalArrivesOnTheEventLoop()
    {
        QFETCH(int, signalNumber);
        QuitSignalNotifier notifier;
        // Checked before anything is raised, since an inactive notifier would leave the signal to
        // its previous handling.
        QVERIFY(notifier.isActive());
        QSignalSpy spy(&notifier, &QuitSignalNotifier::quitRequested);
        // Delivered to this thread before raise returns; reported only once the loop runs.
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    }

    // Both signals are raised before the loop runs, so each must be kept until then. A single slot
    // for the latest number would lose SIGHUP.
    void signalsInARowAreEachReportedInOrder()
    {
        QuitSignalNotifier notifier;
        QSignalSpy spy(&notifier, &QuitSignalNotifier::quitRequested);
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        // QTRY_COMPARE keeps the loop running until the count fits. A single wait could return
        // after the first report.
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), SIGHUP);
        QCOMPARE(spy.at(1).at(0).toInt(), SIGTERM);
    }

    void aSecondNotifierIsRefusedAndTheFirstKeepsWorking()
    {
        QuitSignalNotifier first;
        QTest::ignoreMessage(QtCriticalMsg, "Only one QuitSignalNotifier may exist at a time");
        {
            // The refused notifier is destroyed at the end of this block. Its destructor must
            // leave the handlers of the first one in place, which the raise below then proves.
            QuitSignalNotifier second;
            QVERIFY(!second.isActive());
        }
        QSignalSpy spy(&first, &QuitSignalNotifier::quitRequested);
        ::raise(SIGTERM);
        QVERIFY(spy.wait());
    }

    void theDestructorGivesTheSignalsBack()
    {
        // SIGHUP is set to be ignored first, so that what the destructor restores can be told from
        // the default handling.
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before{};
        QCOMPARE(::sigaction(SIGHUP, &ignore, &before), 0);
        {
            QuitSignalNotifier notifier;
            // With a null new action, sigaction only reads the handler in force.
            struct sigaction during{};
            ::sigaction(SIGHUP, nullptr, &during);
            QVERIFY(during.sa_handler != SIG_IGN);
        }
        // The one call below does two things: it reads what the destructor restored into after,
        // and puts back the handling from before the test.
        struct sigaction after{};
        ::sigaction(SIGHUP, &before, &after);
        QVERIFY(after.sa_handler == SIG_IGN);
        // A notifier can be made again once the first is gone.
        QuitSignalNotifier again;
        QVERIFY(again.isActive());
    }
};

KORVEL_TEST_CLASS(tst_QuitSignalNotifier)
#include "tst_quitsignalnotifier.moc"
