// The password-check queue on its real thread pool: clients served in turn, the throttle's delay
// per account and per address (one log line each), the reset by a success, and a quit that drops
// the waiting checks. The checks are stand-ins that take a known time.

#include <korvel_server_core/PasswordCheckQueue.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace
{
PasswordCheckQueue::Client client(const char* key, const char* address = "127.0.0.9")
{
    return {QByteArray(key), QHostAddress(QString::fromLatin1(address))};
}

std::function<bool()> slowCheck(bool matches, int ms = 30)
{
    return [matches, ms] {
        QThread::msleep(ms);
        return matches;
    };
}
}

class tst_PasswordCheckQueue : public QObject
{
    Q_OBJECT

    QObject m_context;

private Q_SLOTS:
    void cleanup() { PasswordCheckQueue::setDefaultThrottle({}); }

    // A client with many checks waiting runs one at a time; another client is not kept behind it.
    void clientsAreServedInTurn()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1});
        PasswordCheckQueue queue(nullptr);
        QStringList finished;
        for (int i = 0; i < 10; ++i)
            queue.enqueue(client("flood"), 1, QStringLiteral("bob"), slowCheck(false), &m_context,
                          [&finished](bool) { finished << QStringLiteral("flood"); });
        QCOMPARE(queue.runningCount(), 1);
        queue.enqueue(client("other", "127.0.0.8"), 2, QStringLiteral("alice"), slowCheck(true), &m_context,
                      [&finished](bool matches) { finished << (matches ? QStringLiteral("other") : QString()); });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 11, 10000);
        QVERIFY2(finished.indexOf(QStringLiteral("other")) <= 1, qPrintable(finished.join(u',')));
    }

    void throttleDelays_data()
    {
        QTest::addColumn<bool>("sameAccount");
        QTest::addColumn<bool>("sameAddress");
        QTest::addColumn<bool>("isDelayed");
        QTest::newRow("same account, other address") << true << false << true;
        QTest::newRow("other account, same address") << false << true << true;
        QTest::newRow("other account, other address") << false << false << false;
    }

    // Three failures with two free: the next check of that account or address waits 100 ms from
    // the last failure; others do not wait.
    void throttleDelays()
    {
        QFETCH(bool, sameAccount);
        QFETCH(bool, sameAddress);
        QFETCH(bool, isDelayed);
        PasswordCheckQueue::setDefaultThrottle({2, 50, 1000});
        PasswordCheckQueue queue(nullptr);
        LogCapture log;
        int failures = 0;
        for (int i = 0; i < 3; ++i)
            queue.enqueue(client("a"), 1, QStringLiteral("bob"), slowCheck(false, 1), &m_context,
                          [&failures](bool) { ++failures; });
        QTRY_COMPARE(failures, 3);
        QElapsedTimer elapsed;
        elapsed.start();
        bool done = false;
        queue.enqueue(client("b", sameAddress ? "127.0.0.9" : "127.0.0.7"), sameAccount ? 1 : 2, QStringLiteral("x"),
                      slowCheck(true, 1), &m_context, [&done](bool) { done = true; });
        QTRY_VERIFY(done);
        QVERIFY2((elapsed.elapsed() >= 90) == isDelayed, qPrintable(QString::number(elapsed.elapsed())));
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.filter(QStringLiteral("Logins for the account \"bob\" are throttled after 2 wrong passwords.")).size(), 1);
        QCOMPARE(warnings.filter(QStringLiteral("Logins from the address 127.0.0.9 are throttled after 2 wrong passwords.")).size(), 1);
    }

    // A success resets the account's count: the next failure is free again.
    void successResets()
    {
        PasswordCheckQueue::setDefaultThrottle({1, 300, 1000});
        PasswordCheckQueue queue(nullptr);
        int answers = 0;
        queue.enqueue(client("a"), 1, QStringLiteral("bob"), slowCheck(false, 1), &m_context, [&answers](bool) { ++answers; });
        QTRY_COMPARE(answers, 1);
        // Throttled now: this success waits, then resets account and address.
        queue.enqueue(client("a"), 1, QStringLiteral("bob"), slowCheck(true, 1), &m_context, [&answers](bool) { ++answers; });
        QTRY_COMPARE(answers, 2);
        QElapsedTimer elapsed;
        elapsed.start();
        queue.enqueue(client("a"), 1, QStringLiteral("bob"), slowCheck(false, 1), &m_context, [&answers](bool) { ++answers; });
        QTRY_COMPARE(answers, 3);
        QVERIFY2(elapsed.elapsed() < 250, qPrintable(QString::number(elapsed.elapsed())));
    }

    // Deleting the queue answers nothing more and waits only for the running checks.
    void quitDropsWaitingChecks()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1});
        auto queue = std::make_unique<PasswordCheckQueue>(nullptr);
        std::atomic<int> runs{0};
        int answers = 0;
        for (int i = 0; i < 8; ++i) {
            const QByteArray key = "c" + QByteArray::number(i % 2);
            queue->enqueue({key, QHostAddress::LocalHost}, 1, QStringLiteral("bob"),
                           [&runs] {
                               ++runs;
                               QThread::msleep(200);
                               return false;
                           },
                           &m_context, [&answers](bool) { ++answers; });
        }
        // One check of each client runs; a busy machine may take a moment to start the second.
        QTRY_COMPARE_WITH_TIMEOUT(runs.load(), 2, 5000);
        QElapsedTimer elapsed;
        elapsed.start();
        queue.reset();
        QCoreApplication::processEvents();
        // The running two end within their 200 ms; the six waiting would add 600 ms more.
        QVERIFY2(elapsed.elapsed() < 750, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(answers, 0);
        QCOMPARE(runs.load(), 2);
    }

    // A check whose context went before its turn is not run (its client left).
    void goneClientIsSkipped()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1});
        PasswordCheckQueue queue(nullptr);
        auto goneContext = std::make_unique<QObject>();
        bool first = false;
        std::atomic<bool> secondRan{false};
        queue.enqueue(client("g"), 1, QStringLiteral("bob"), slowCheck(false, 100), &m_context,
                      [&first](bool) { first = true; });
        queue.enqueue(client("g"), 1, QStringLiteral("bob"),
                      [&secondRan] {
                          secondRan = true;
                          return false;
                      },
                      goneContext.get(), [](bool) {});
        goneContext.reset();
        QTRY_VERIFY(first);
        QTest::qWait(100);
        QVERIFY(!secondRan);
        QCOMPARE(queue.waitingCount(), 0);
    }
};

KORVEL_TEST_CLASS(tst_PasswordCheckQueue)
#include "tst_passwordcheckqueue.moc"
