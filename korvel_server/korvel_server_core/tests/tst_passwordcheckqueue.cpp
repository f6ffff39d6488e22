// The password-check queue on its real thread pool: clients served in turn, the throttle's keys
// (an account on an address, an address spraying accounts, an account failing from many
// addresses, an IPv6 /64 as one address) and what a success clears, logins no delay applies to
// ahead of delayed ones, an office's logins behind one address side by side while an address's
// junk uses its free failures only, the bounds on waiting checks and on the password's length,
// checks dropped with their connection, asynchronous (directory) checks, and a quit that drops
// the waiting checks. The checks are stand-ins that take a known time or wait for the test.

#include <korvel_server_core/PasswordCheckQueue.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

using Result = PasswordCheckQueue::Result;
using Verdict = PasswordCheckQueue::Verdict;

namespace
{
PasswordCheckQueue::Attempt attempt(const char* key, const char* address = "127.0.0.9", const QString& account = "bob",
                                    QObject* owner = nullptr)
{
    PasswordCheckQueue::Attempt attempt;
    attempt.client = {QByteArray(key), QHostAddress(QString::fromLatin1(address)), owner};
    attempt.userName = account;
    return attempt;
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

    // Runs one check to its end; its result.
    Result runOne(PasswordCheckQueue& queue, const PasswordCheckQueue::Attempt& attempt, bool matches)
    {
        std::optional<Result> result;
        queue.enqueue(attempt, attempt.isAccount ? slowCheck(matches, 1) : nullptr, &m_context,
                      [&result](Result r) { result = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000); }();
        return result.value_or(Result::Dropped);
    }

private Q_SLOTS:
    void cleanup()
    {
        PasswordCheckQueue::setDefaultThrottle({});
        PasswordCheckQueue::setDefaultLimits({});
    }

    // A client with many checks waiting runs one at a time; another client is not kept behind it.
    void clientsAreServedInTurn()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        QStringList finished;
        for (int i = 0; i < 10; ++i)
            queue.enqueue(attempt("flood"), slowCheck(false), &m_context,
                          [&finished](Result) { finished << QStringLiteral("flood"); });
        QCOMPARE(queue.runningCount(), 1);
        queue.enqueue(attempt("other", "127.0.0.8", "alice"), slowCheck(true), &m_context, [&finished](Result result) {
            finished << (result == Result::Matches ? QStringLiteral("other") : QString());
        });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 11, 10000);
        QVERIFY2(finished.indexOf(QStringLiteral("other")) <= 1, qPrintable(finished.join(u',')));
    }

    void throttleKeys_data()
    {
        // Steps "F account address" (a wrong password), "S account address" (a success) and
        // "U name address" (a name that is no account), run one after the other; then the probe
        // "account address", delayed or not. Two free failures of an account on an address, four
        // of an address, three of an account from anywhere.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("isDelayed");
        const QStringList twoForBob{"F bob 10.0.0.1", "F bob 10.0.0.1"};
        QTest::newRow("account on its address") << twoForBob << "bob 10.0.0.1" << true;
        QTest::newRow("account on another address") << twoForBob << "bob 10.0.0.2" << false;
        QTest::newRow("another account on the address") << twoForBob << "alice 10.0.0.1" << false;
        QTest::newRow("account failing from many addresses, new address")
            << QStringList{"F bob 10.0.0.1", "F bob 10.0.0.2", "F bob 10.0.0.3"} << "bob 10.0.0.4" << true;
        QTest::newRow("account failing from many addresses, its own address")
            << QStringList{"S bob 10.0.0.4", "F bob 10.0.0.1", "F bob 10.0.0.2", "F bob 10.0.0.3"} << "bob 10.0.0.4"
            << false;
        QTest::newRow("address spraying accounts, new account")
            << QStringList{"F u1 10.0.0.1", "F u2 10.0.0.1", "F u3 10.0.0.1", "F u4 10.0.0.1"} << "alice 10.0.0.1" << true;
        QTest::newRow("address spraying accounts, account known there")
            << QStringList{"S alice 10.0.0.1", "F u1 10.0.0.1", "F u2 10.0.0.1", "F u3 10.0.0.1", "F u4 10.0.0.1"}
            << "alice 10.0.0.1" << false;
        QTest::newRow("unknown names spraying the address")
            << QStringList{"U n1 10.0.0.1", "U n2 10.0.0.1", "U n3 10.0.0.1", "U n4 10.0.0.1"} << "alice 10.0.0.1" << true;
        QTest::newRow("one unknown name again") << QStringList{"U nobody 10.0.0.1", "U nobody 10.0.0.1"}
                                                << "nobody 10.0.0.1" << true;
        QTest::newRow("two addresses of one /64")
            << QStringList{"F bob 2001:db8:1:2::1", "F bob 2001:db8:1:2:ffff:ffff:ffff:fffe"} << "bob 2001:db8:1:2:abcd::9"
            << true;
        QTest::newRow("neighbouring /64") << QStringList{"F bob 2001:db8:1:2::1", "F bob 2001:db8:1:2::2"}
                                          << "bob 2001:db8:1:3::1" << false;
        QTest::newRow("IPv4 mapped") << twoForBob << "bob ::ffff:10.0.0.1" << true;
        // His own successes clear his account, not the address's count of the others.
        QTest::newRow("insider between his own logins")
            << QStringList{"F u1 10.0.0.1", "S carol 10.0.0.1", "F u2 10.0.0.1", "S carol 10.0.0.1",
                           "F u3 10.0.0.1", "S carol 10.0.0.1", "F u4 10.0.0.1", "S carol 10.0.0.1"}
            << "u5 10.0.0.1" << true;
        QTest::newRow("success clears the account on the address")
            << QStringList{"F bob 10.0.0.1", "F bob 10.0.0.1", "S bob 10.0.0.1"} << "bob 10.0.0.1" << false;
    }

    void throttleKeys()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, probe);
        QFETCH(bool, isDelayed);
        constexpr int kDelayMs = 600;
        PasswordCheckQueue::setDefaultThrottle({2, kDelayMs, kDelayMs, 4, 3});
        PasswordCheckQueue queue(nullptr);
        int keys = 0;
        for (const QString& step : std::as_const(steps)) {
            const QStringList words = step.split(u' ');
            const QByteArray key = "k" + QByteArray::number(++keys);
            PasswordCheckQueue::Attempt next = attempt(key.constData(), qPrintable(words[2]), words[1]);
            next.isAccount = words[0] != QLatin1String("U");
            const Result result = runOne(queue, next, words[0] == QLatin1String("S"));
            QCOMPARE(result, words[0] == QLatin1String("S") ? Result::Matches : Result::Failed);
        }
        const QStringList words = probe.split(u' ');
        QElapsedTimer elapsed;
        elapsed.start();
        runOne(queue, attempt("probe", qPrintable(words[1]), words[0]), true);
        // Delayed, it waits the delay from the last failure, which just happened.
        QVERIFY2((elapsed.elapsed() >= kDelayMs / 2) == isDelayed, qPrintable(QString::number(elapsed.elapsed())));
    }

    // The delay counts from the last failure, doubling to the maximum; one warning per key that
    // becomes throttled, one per failed login.
    void throttleDelaysAndLogLines()
    {
        PasswordCheckQueue::setDefaultThrottle({2, 50, 1000, 3, 2});
        PasswordCheckQueue queue(nullptr);
        LogCapture log;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(runOne(queue, attempt("a"), false), Result::Failed);
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(runOne(queue, attempt("a"), true), Result::Matches);
        QVERIFY2(elapsed.elapsed() >= 90, qPrintable(QString::number(elapsed.elapsed())));
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.filter(QStringLiteral("Failed login of \"bob\" from 127.0.0.9 (binary): wrong password.")).size(), 3);
        QCOMPARE(warnings
                     .filter(QStringLiteral(
                         "Logins for the account \"bob\" from the address 127.0.0.9 are throttled after 2 wrong passwords."))
                     .size(),
                 1);
        QCOMPARE(warnings
                     .filter(QStringLiteral("Logins for the account \"bob\" are throttled, except from addresses it has "
                                            "logged in from, after 2 wrong passwords."))
                     .size(),
                 1);
        QCOMPARE(warnings
                     .filter(QStringLiteral("Logins from the address 127.0.0.9 are throttled, except to accounts that "
                                            "have logged in from it, after 3 wrong passwords."))
                     .size(),
                 1);
    }

    // Attackers' checks whose delay is over wait behind a login no delay applies to.
    void undelayedGoesAheadOfDelayed()
    {
        PasswordCheckQueue::setDefaultThrottle({1, 100, 100, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        QCOMPARE(runOne(queue, attempt("first", "10.0.0.1"), false), Result::Failed);
        QStringList finished;
        for (int i = 0; i < 20; ++i) {
            const QByteArray key = "attacker" + QByteArray::number(i);
            queue.enqueue(attempt(key.constData(), "10.0.0.1"), slowCheck(false, 40), &m_context,
                          [&finished](Result) { finished << QStringLiteral("attacker"); });
        }
        // Their delay has passed: all of them may run.
        QTest::qWait(150);
        queue.enqueue(attempt("owner", "10.0.0.2"), slowCheck(true, 40), &m_context,
                      [&finished](Result) { finished << QStringLiteral("owner"); });
        QTRY_VERIFY_WITH_TIMEOUT(finished.contains(QStringLiteral("owner")), 10000);
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        QVERIFY2(finished.indexOf(QStringLiteral("owner")) <= threads, qPrintable(finished.join(u',')));
    }

    // Turns go round the addresses first: fifty connections of one address get one address's
    // share, and a login from another address runs within the first few checks.
    void turnsGoByAddress()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
        PasswordCheckQueue queue(nullptr);
        QStringList finished;
        for (int i = 0; i < 50; ++i) {
            const QByteArray key = "crowd" + QByteArray::number(i);
            queue.enqueue(attempt(key.constData(), "10.0.0.1"), slowCheck(true, 5), &m_context,
                          [&finished](Result) { finished << QStringLiteral("crowd"); });
        }
        queue.enqueue(attempt("other", "10.0.0.2", "alice"), slowCheck(true, 5), &m_context,
                      [&finished](Result) { finished << QStringLiteral("other"); });
        QTRY_VERIFY_WITH_TIMEOUT(finished.contains(QStringLiteral("other")), 10000);
        QVERIFY2(finished.indexOf(QStringLiteral("other")) <= 2, qPrintable(finished.join(u',')));
    }

    // An address's delayed logins fill its bound and the next is refused (the server's failure);
    // a login of an account that logged in from there before is not refused and not delayed.
    void knownPairIsNeverRefused()
    {
        // One free failure of an address, then a delay of 100 s.
        PasswordCheckQueue::setDefaultThrottle({1000000, 100000, 100000, 1, 1000000});
        PasswordCheckQueue::setDefaultLimits({100, 2, 32});
        PasswordCheckQueue queue(nullptr);
        QCOMPARE(runOne(queue, attempt("carol", "10.0.0.1", "carol"), true), Result::Matches);
        QList<Result> results;
        for (int i = 0; i < 4; ++i) {
            const QByteArray key = "x" + QByteArray::number(i);
            PasswordCheckQueue::Attempt guess = attempt(key.constData(), "10.0.0.1", "nobody" + QString::number(i));
            guess.isAccount = false;
            queue.enqueue(guess, nullptr, &m_context, [&results](Result r) { results << r; });
        }
        // The first is free and fails; two wait for the delay; the fourth is refused.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
        QCOMPARE(results.count(Result::Failed), 1);
        QCOMPARE(results.count(Result::Refused), 1);
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(runOne(queue, attempt("carol again", "10.0.0.1", "carol"), true), Result::Matches);
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(queue.waitingCount(), 2);
    }

    void officeLoginsRunSideBySide_data()
    {
        // Where the checks run, how many at once there, and how many of one address may run at
        // once: all of them, up to the address's 20 free failures.
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("atOnce");
        QTest::newRow("pool threads") << false << 8 << 8;
        QTest::newRow("directory slots") << true << 8 << 8;
        QTest::newRow("more directory slots than free failures") << true << 32 << 20;
    }

    // 200 correct logins of one address at once, each of its own account (an office logging in at
    // nine behind one address): round after round they run as many at a time as the workers
    // allow, never one at a time, and none is refused.
    void officeLoginsRunSideBySide()
    {
        QFETCH(bool, isDirectory);
        QFETCH(int, workers);
        QFETCH(int, atOnce);
        constexpr int kLogins = 200;
        PasswordCheckQueue::setDefaultLimits({4096, 256, workers});
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(workers);
        QSemaphore gate;
        // Opened before the pool is restored: no check is left waiting on it.
        const auto restore = qScopeGuard([pool, threads, &gate] {
            gate.release(kLogins);
            pool->waitForDone(10000);
            pool->setMaxThreadCount(threads);
        });
        PasswordCheckQueue queue(nullptr);
        std::atomic<int> started{0};
        QList<std::function<void(Verdict)>> reports;
        QList<Result> results;
        const auto done = [&results](Result result) { results << result; };
        for (int i = 0; i < kLogins; ++i) {
            const QByteArray key = "office" + QByteArray::number(i);
            const PasswordCheckQueue::Attempt login = attempt(key.constData(), "10.0.0.1", "user" + QString::number(i));
            if (isDirectory) {
                queue.enqueueAsync(login,
                                   [&started, &reports](std::function<void(Verdict)> report) {
                                       ++started;
                                       reports << std::move(report);
                                   },
                                   &m_context, done);
            } else {
                queue.enqueue(login,
                              [&started, &gate] {
                                  ++started;
                                  gate.acquire();
                                  return true;
                              },
                              &m_context, done);
            }
        }
        for (int round = 1; round * atOnce <= kLogins; ++round) {
            QTRY_COMPARE_WITH_TIMEOUT(started.load(), round * atOnce, 5000);
            QCOMPARE(queue.runningCount(), atOnce);
            if (isDirectory) {
                for (const auto& report : std::exchange(reports, {}))
                    report(Verdict::Matches);
            } else {
                gate.release(atOnce);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), kLogins, 10000);
        QCOMPARE(results.count(Result::Matches), kLogins);
        QCOMPARE(started.load(), kLogins);
    }

    void junkUsesItsFreeFailuresOnly_data()
    {
        QTest::addColumn<int>("resource");
        // How many of the junk logins each connection sends: its later ones start only after
        // its first, so the checks do not start in the order the logins came.
        QTest::addColumn<int>("perConnection");
        QTest::newRow("names that are no account") << int(FairLoginQueue::Resource::None) << 1;
        QTest::newRow("wrong passwords") << int(FairLoginQueue::Resource::Pool) << 1;
        QTest::newRow("wrong directory passwords") << int(FairLoginQueue::Resource::Directory) << 1;
        QTest::newRow("names that are no account, 4 a connection") << int(FairLoginQueue::Resource::None) << 4;
        QTest::newRow("wrong passwords, 4 a connection") << int(FairLoginQueue::Resource::Pool) << 4;
        QTest::newRow("wrong directory passwords, 4 a connection") << int(FairLoginQueue::Resource::Directory) << 4;
    }

    // 60 junk logins of one address at once, each of its own name, one or four a connection: the
    // address's 20 free failures are checked, the other 40 wait for the delay and fill its bound,
    // one more is refused; carol, who logged in from there before, and dave from another address
    // are answered at once.
    void junkUsesItsFreeFailuresOnly()
    {
        QFETCH(int, resource);
        QFETCH(int, perConnection);
        // 20 free failures of an address, then a delay of 100 s.
        PasswordCheckQueue::setDefaultThrottle({1000000, 100000, 100000, 20, 1000000});
        PasswordCheckQueue::setDefaultLimits({1000, 40, 32});
        PasswordCheckQueue queue(nullptr);
        QCOMPARE(runOne(queue, attempt("carol", "10.0.0.1", "carol"), true), Result::Matches);
        std::atomic<int> checked{0};
        QList<Result> results;
        const auto enqueueJunk = [&](int i) {
            const QByteArray key = "junk" + QByteArray::number(i / perConnection);
            PasswordCheckQueue::Attempt junk = attempt(key.constData(), "10.0.0.1", "junk" + QString::number(i));
            const auto done = [&results](Result result) { results << result; };
            switch (FairLoginQueue::Resource(resource)) {
            case FairLoginQueue::Resource::None:
                junk.isAccount = false;
                queue.enqueue(junk, nullptr, &m_context, done);
                break;
            case FairLoginQueue::Resource::Pool:
                queue.enqueue(junk,
                              [&checked] {
                                  ++checked;
                                  QThread::msleep(5);
                                  return false;
                              },
                              &m_context, done);
                break;
            case FairLoginQueue::Resource::Directory:
                queue.enqueueAsync(junk,
                                   [&checked](std::function<void(Verdict)> report) {
                                       ++checked;
                                       report(Verdict::WrongPassword);
                                   },
                                   &m_context, done);
                break;
            }
        };
        for (int i = 0; i < 60; ++i)
            enqueueJunk(i);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 20, 10000);
        QCOMPARE(results.count(Result::Failed), 20);
        enqueueJunk(60);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 21, 10000);
        QCOMPARE(results.last(), Result::Refused);
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(runOne(queue, attempt("carol again", "10.0.0.1", "carol"), true), Result::Matches);
        QCOMPARE(runOne(queue, attempt("dave", "10.0.0.2", "dave"), true), Result::Matches);
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(results.size(), 21);
        QCOMPARE(queue.waitingCount(), 40);
        if (FairLoginQueue::Resource(resource) != FairLoginQueue::Resource::None)
            QCOMPARE(checked.load(), 20);
    }

    void bounds_data()
    {
        // The checks of each client, each from an address of its own.
        QTest::addColumn<QList<int>>("checksPerClient");
        QTest::addColumn<int>("refused");
        // One pool thread: the first check runs, every later one waits. At most 3 wait per
        // address and 6 in all.
        QTest::newRow("at the bounds") << QList<int>{4, 3} << 0;
        QTest::newRow("one past the address's bound") << QList<int>{5} << 1;
        QTest::newRow("one past the total") << QList<int>{3, 3, 2} << 1;
    }

    // Delayed checks past a bound are refused at once, without being run: the server's failure,
    // not the password's.
    void bounds()
    {
        QFETCH(QList<int>, checksPerClient);
        QFETCH(int, refused);
        // One free failure: the first login is undelayed, every later one is a delayed one.
        PasswordCheckQueue::setDefaultThrottle({1, 1, 1, 1, 1});
        PasswordCheckQueue::setDefaultLimits({6, 3, 32});
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
        PasswordCheckQueue queue(nullptr);
        LogCapture log;
        std::atomic<int> runs{0};
        QList<Result> results;
        int total = 0;
        for (int c = 0; c < checksPerClient.size(); ++c) {
            const QByteArray key = "c" + QByteArray::number(c);
            const QByteArray address = "10.0.0." + QByteArray::number(c + 1);
            total += checksPerClient[c];
            for (int i = 0; i < checksPerClient[c]; ++i)
                queue.enqueue(attempt(key.constData(), address.constData()),
                              [&runs] {
                                  ++runs;
                                  QThread::msleep(20);
                                  return false;
                              },
                              &m_context, [&results](Result result) { results << result; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), total, 10000);
        QCOMPARE(runs.load(), total - refused);
        QCOMPARE(results.count(Result::Failed), total - refused);
        QCOMPARE(results.count(Result::Refused), refused);
        QCOMPARE(log.texts(QtWarningMsg).filter(QStringLiteral("are refused at once")).size(), refused);
    }

    void passwordLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("isChecked");
        QTest::newRow("at the bound") << PasswordCheckQueue::MaxPasswordLength << true;
        QTest::newRow("one past it") << PasswordCheckQueue::MaxPasswordLength + 1 << false;
    }

    // A password past the bound fails unchecked, and counts as a wrong one.
    void passwordLength()
    {
        QFETCH(int, length);
        QFETCH(bool, isChecked);
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        LogCapture log;
        std::atomic<bool> ran{false};
        std::optional<Result> result;
        PasswordCheckQueue::Attempt tooLong = attempt("a");
        tooLong.passwordLength = length;
        queue.enqueue(tooLong,
                      [&ran] {
                          ran = true;
                          return true;
                      },
                      &m_context, [&result](Result r) { result = r; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(ran.load(), isChecked);
        QCOMPARE(*result, isChecked ? Result::Matches : Result::Failed);
        QCOMPARE(log.texts(QtWarningMsg).filter(QStringLiteral("the password is longer than 1024 characters")).size(),
                 isChecked ? 0 : 1);
    }

    // A connection that goes takes its waiting checks with it at once; its running one ends.
    void closedConnectionDropsItsChecks()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        auto connection = std::make_unique<QObject>();
        std::atomic<int> runs{0};
        QList<Result> results;
        for (int i = 0; i < 4; ++i)
            queue.enqueue(attempt("conn", "127.0.0.9", "bob", connection.get()),
                          [&runs] {
                              ++runs;
                              QThread::msleep(100);
                              return false;
                          },
                          &m_context, [&results](Result result) { results << result; });
        QCOMPARE(queue.waitingCount(), 3);
        LogCapture log;
        connection.reset();
        QCOMPARE(queue.waitingCount(), 0);
        QVERIFY(log.texts(QtInfoMsg)
                    .filter(QStringLiteral("Dropped 3 waiting password checks of a closed connection from 127.0.0.9; "
                                           "0 password checks wait."))
                    .size()
                == 1);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 4, 5000);
        QCOMPARE(results.count(Result::Dropped), 3);
        QCOMPARE(runs.load(), 1);
    }

    void asyncChecks_data()
    {
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("isCounted");
        QTest::newRow("wrong password") << int(Verdict::WrongPassword) << true;
        QTest::newRow("no such user") << int(Verdict::NoSuchUser) << true;
        QTest::newRow("no verdict") << int(Verdict::NoVerdict) << false;
    }

    // A directory check holds its client's turn until it reports, and counts like a local one.
    void asyncChecks()
    {
        QFETCH(int, verdict);
        QFETCH(bool, isCounted);
        PasswordCheckQueue::setDefaultThrottle({1, 300, 300, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        std::function<void(Verdict)> report;
        std::optional<Result> first;
        queue.enqueueAsync(attempt("d"), [&report](std::function<void(Verdict)> r) { report = std::move(r); }, &m_context,
                           [&first](Result r) { first = r; });
        QTRY_VERIFY(report);
        // The same client's next check waits for the turn.
        bool secondStarted = false;
        std::optional<Result> second;
        queue.enqueueAsync(
            attempt("d"),
            [&secondStarted](std::function<void(Verdict)> r) {
                secondStarted = true;
                r(Verdict::Matches);
            },
            &m_context, [&second](Result r) { second = r; });
        QTest::qWait(50);
        QVERIFY(!secondStarted);
        QElapsedTimer elapsed;
        elapsed.start();
        report(Verdict(verdict));
        QTRY_VERIFY(first.has_value());
        QCOMPARE(*first, Result::Failed);
        QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 5000);
        QCOMPARE(*second, Result::Matches);
        QVERIFY2((elapsed.elapsed() >= 250) == isCounted, qPrintable(QString::number(elapsed.elapsed())));
    }

    // Deleting the queue answers nothing more and waits only for the running checks.
    void quitDropsWaitingChecks()
    {
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        auto queue = std::make_unique<PasswordCheckQueue>(nullptr);
        std::atomic<int> runs{0};
        int answers = 0;
        for (int i = 0; i < 8; ++i) {
            const QByteArray key = "c" + QByteArray::number(i % 2);
            queue->enqueue(attempt(key.constData()),
                           [&runs] {
                               ++runs;
                               QThread::msleep(200);
                               return false;
                           },
                           &m_context, [&answers](Result) { ++answers; });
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
        PasswordCheckQueue::setDefaultThrottle({1000000, 1, 1, 1000000, 1000000});
        PasswordCheckQueue queue(nullptr);
        auto goneContext = std::make_unique<QObject>();
        bool first = false;
        std::atomic<bool> secondRan{false};
        queue.enqueue(attempt("g"), slowCheck(false, 100), &m_context, [&first](Result) { first = true; });
        queue.enqueue(attempt("g"),
                      [&secondRan] {
                          secondRan = true;
                          return false;
                      },
                      goneContext.get(), [](Result) {});
        goneContext.reset();
        QTRY_VERIFY(first);
        QTest::qWait(100);
        QCOMPARE(queue.waitingCount(), 0);
        QVERIFY(!secondRan);
    }
};

KORVEL_TEST_CLASS(tst_PasswordCheckQueue)
#include "tst_passwordcheckqueue.moc"
