/*
 * Runs GreenTimer on a clock the test sets, so that each deadline can be worked out by hand: start
 * time plus interval minus 25, due once the clock is past it. A test starts timers, moves fakeNow
 * and lets the event loop tick, then compares the names gathered in m_fired with the expected
 * order. The clock moves only when a test assigns it, so proof that nothing fires needs
 * waitTicks(), which shows that ticks really passed. init() and cleanup() give every test a fresh
 * owner, an empty list and the time 1000.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/GreenTimerContext.h>

#include <QPointer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
// Deadlines are exact only on a clock the test sets; the real 50 ms tick still drives the loop.
std::atomic<qint64> fakeNow{1000};
qint64 fakeClock()
{
    // Atomic because the worker thread's context may read the clock as well as the main thread's.
    return fakeNow.load();
}
}

class tst_GreenTimer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QObject> m_owner;
    // Names in firing order. timer() connects the recording lambda first, so a handler that a test
    // adds later already finds the current firing in here.
    QStringList m_fired;

    // Returns a timer that is configured but not started. m_owner is its parent, so cleanup()
    // deletes whatever a test leaves behind.
    GreenTimer* timer(const QString& name, qint64 intervalMs, bool singleShot = true)
    {
        auto* t = new GreenTimer(m_owner.get());
        t->setObjectName(name);
        t->setInterval(intervalMs);
        t->setSingleShot(singleShot);
        connect(t, &GreenTimer::timeout, this, [this, name] { m_fired.append(name); });
        return t;
    }

    // Lets at least `ticks` ticks of this thread's context pass.
    static bool waitTicks(int ticks)
    {
        GreenTimer counter;
        int seen = 0;
        connect(&counter, &GreenTimer::timeout, &counter, [&seen] { ++seen; });
        // With interval 0 the deadline is 25 before the present fake time, so the counter is due
        // at every tick even while the clock stands still.
        counter.start(0);
        // Gives up with false after the default timeout of qWaitFor, hence the QVERIFY around the
        // calls.
        return QTest::qWaitFor([&seen, ticks] { return seen >= ticks; });
    }

private Q_SLOTS:
    void initTestCase() { GreenTimerContext::setClock(fakeClock); }
    void init()
    {
        // The clock may jump back here because cleanup() has already deleted the timers that held
        // later deadlines.
        fakeNow = 1000;
        m_owner = std::make_unique<QObject>();
        m_fired.clear();
    }
    void cleanup() { m_owner.reset(); }

    void ordering()
    {
        // Started at 1000, these get the deadlines 1275, 1075, 1175 and 1075.
        for (auto [name, interval] : {std::pair{"a300", 300}, {"b100", 100}, {"c200", 200}, {"d100", 100}})
            timer(name, interval)->start();
        // Past all four deadlines at once, so the order comes from sorting within a tick and not
        // from separate ticks.
        fakeNow = 2000;
        // Ascending deadline; of the equal ones, the one scheduled last first.
        QTRY_COMPARE(m_fired, (QStringList{"d100", "b100", "c200", "a300"}));
    }

    void dueOnlyStrictlyBeforeNow()
    {
        GreenTimer* t = timer("t", 100); // deadline 1000 + 100 - 25
        t->start();
        fakeNow = 1075;
        // Without ticks in between, the empty list below would prove nothing.
        QVERIFY(waitTicks(3));
        QVERIFY(m_fired.isEmpty());
        QVERIFY(t->isActive());
        fakeNow = 1076;
        QTRY_COMPARE(m_fired, QStringList{"t"});
        QVERIFY(!t->isActive());
    }

    void singleShotAndRepeating()
    {
        // Interval 0 gives the deadline 975, already past at 1000, so the next tick fires both
        // timers.
        GreenTimer* once = timer("once", 0);
        GreenTimer* repeating = timer("repeating", 0, false);
        QList<bool> activeInHandler;
        connect(once, &GreenTimer::timeout, this, [&] { activeInHandler.append(once->isActive()); });
        connect(repeating, &GreenTimer::timeout, this, [&] {
            activeInHandler.append(repeating->isActive());
            // The third firing is already counted here, so stop() runs inside that very handler.
            if (m_fired.count("repeating") == 3)
                repeating->stop();
        });
        once->start();
        repeating->start();
        QTRY_COMPARE(m_fired.count("repeating"), 3);
        // The repeating timer was re-armed before its third handler ran; these ticks show that
        // stop() cancels that too.
        QVERIFY(waitTicks(3));
        QCOMPARE(m_fired.count("once"), 1);
        QCOMPARE(m_fired.count("repeating"), 3);
        // Both deadlines are 975, so the repeating timer, started last, fires first and sees
        // itself active (true). The single-shot one is already inactive in its handler (false).
        // The last two values are the second and third repeats.
        QCOMPARE(activeInHandler, (QList<bool>{true, false, true, true}));
        QVERIFY(!once->isActive());
        QVERIFY(!repeating->isActive());
    }

    void restartDropsTheOldDeadline()
    {
        GreenTimer* t = timer("t", 100);
        t->start();         // due after 1075
        fakeNow = 1050;
        t->start();         // due after 1125 instead
        // Between the old limit 1075 and the new 1125: an entry left over from the first start
        // would fire now.
        fakeNow = 1100;
        QVERIFY(waitTicks(2));
        QVERIFY(m_fired.isEmpty());
        fakeNow = 1126;
        QTRY_COMPARE(m_fired, QStringList{"t"});
        // More ticks after the firing show that the restart left just one entry, not two.
        QVERIFY(waitTicks(2));
        QCOMPARE(m_fired, QStringList{"t"});
    }

    void setIntervalKeepsTheDeadline()
    {
        GreenTimer* t = timer("t", 100, false);
        t->start();         // due after 1075
        t->setInterval(1000);
        // Past the original 1075. Had setInterval() moved the deadline, it would be 1975 and
        // nothing would fire yet.
        fakeNow = 1076;
        QTRY_COMPARE(m_fired.size(), 1);
        fakeNow = 2000;     // re-armed at 1076 with the new interval: due after 2051
        QVERIFY(waitTicks(2));
        QCOMPARE(m_fired.size(), 1);
        fakeNow = 2052;
        QTRY_COMPARE(m_fired.size(), 2);
    }

    // The due list of a tick is fixed before the first handler runs.
    void handlersChangingTheSchedule()
    {
        GreenTimer* a = timer("a", 100);
        // A QPointer, because a's handler deletes b and the test checks afterwards that it is
        // gone.
        QPointer<GreenTimer> b = timer("b", 200);
        GreenTimer* c = timer("c", 300, false);
        GreenTimer* d = timer("d", 400);
        GreenTimer* e = timer("e", 0);
        connect(a, &GreenTimer::timeout, this, [&] {
            delete b.data(); // listed, destroyed: skipped
            c->stop();       // listed, stopped: fires all the same and re-arms
            e->start();      // due at once, but not in this tick
        });
        // With the clock left at 2000, e would fire in the next tick and could slip into the list
        // before it is compared.
        connect(d, &GreenTimer::timeout, this, [] { fakeNow = 1500; }); // e due only after 1975
        for (GreenTimer* t : {a, b.data(), c, d})
            t->start();
        // Makes a, b, c and d (1075, 1175, 1275, 1375) due in the same tick. e is not started yet;
        // a's handler gives it the deadline 1975.
        fakeNow = 2000;
        QTRY_COMPARE(m_fired, (QStringList{"a", "c", "d"}));
        QVERIFY(b.isNull());
        QVERIFY(c->isActive());
        QVERIFY(waitTicks(3));
        QCOMPARE(m_fired, (QStringList{"a", "c", "d"}));
        // c was re-armed at 2000 for 2275, so at 3000 it would fire along with e.
        c->stop();
        fakeNow = 3000;
        QTRY_COMPARE(m_fired, (QStringList{"a", "c", "d", "e"}));
    }

    void destroyedTimerNeverFires()
    {
        GreenTimer* t = timer("t", 0);
        // Already due at 975, so only the deletion before the next tick keeps it from firing.
        t->start();
        delete t;
        fakeNow = 5000;
        QVERIFY(waitTicks(3));
        QVERIFY(m_fired.isEmpty());
    }

    void tenThousandTimers()
    {
        constexpr int count = 10000;
        struct Entry { qint64 deadline; int sequence; QString name; };
        QList<GreenTimer*> timers;
        QHash<QString, Entry> scheduled;
        int sequence = 0;
        // Keeps a model of the schedule beside the real one. A restart overwrites the entry under
        // the same name with a new deadline and a higher sequence number.
        auto startOne = [&](GreenTimer* t) {
            t->start();
            scheduled[t->objectName()] = {fakeNow + t->interval() - 25, sequence++, t->objectName()};
        };
        for (int i = 0; i < count; ++i) {
            // 7919 and 1000 share no factor, so each interval from 0 to 999 occurs ten times and
            // the rule for equal deadlines is put to use throughout. Timers 1 and 1001 both get
            // 919.
            timers.append(timer(QString::number(i), (i * 7919) % 1000));
            startOne(timers.last());
        }
        // Every third timer restarts 100 later: timer 3, with interval 757, moves from 1732 to
        // 1832.
        fakeNow = 1100;
        for (int i = 0; i < count; i += 3)
            startOne(timers[i]);
        // Stops 2000 timers, some of them just restarted, which leaves 8000 to fire.
        for (int i = 0; i < count; i += 5) {
            timers[i]->stop();
            scheduled.remove(timers[i]->objectName());
        }
        QList<Entry> expected = scheduled.values();
        // The hash yields its values in no useful order. Sequence numbers are unique, so no two
        // entries compare equal and the result is fully determined.
        std::sort(expected.begin(), expected.end(), [](const Entry& l, const Entry& r) {
            return l.deadline != r.deadline ? l.deadline < r.deadline : l.sequence > r.sequence;
        });
        QStringList expectedNames;
        for (const Entry& entry : expected)
            expectedNames.append(entry.name);

        // The latest possible deadline is 1100 + 999 - 25 = 2074, so everything left is due in one
        // tick.
        fakeNow = 10000;
        QTRY_COMPARE(m_fired.size(), expectedNames.size());
        QCOMPARE(m_fired, expectedNames);
        QVERIFY(std::none_of(timers.begin(), timers.end(), [](GreenTimer* t) { return t->isActive(); }));
    }

    void eachThreadHasItsOwnContext()
    {
        GreenTimerContext* mainContext = GreenTimerContext::instance();
        QCOMPARE(GreenTimerContext::instance(), mainContext);

        QThread worker;
        std::atomic<bool> contextGone{false};
        QThread* firedOn = nullptr;
        GreenTimerContext* workerContext = nullptr;
        GreenTimer* workerTimer = nullptr;
        // Lives on the worker thread, so that invokeMethod() runs the lambda there.
        QObject anchor;
        anchor.moveToThread(&worker);
        worker.start();
        // Blocks until the lambda has returned, so the locals it captures by reference are set
        // before the test goes on. The worker's event loop must be running, or this call would
        // never return.
        QMetaObject::invokeMethod(
            &anchor, [&] {
                workerContext = GreenTimerContext::instance();
                // Without a receiver object the lambda runs directly on the thread that destroys
                // the context.
                connect(workerContext, &QObject::destroyed, [&contextGone] { contextGone = true; });
                workerTimer = new GreenTimer;
                connect(workerTimer, &GreenTimer::timeout, workerTimer, [&] {
                    firedOn = QThread::currentThread();
                    // The timer is deleted during its own timeout, so the tick must not touch it
                    // after the handler.
                    delete workerTimer;
                    QThread::currentThread()->quit();
                });
                workerTimer->start(0);
            }, Qt::BlockingQueuedConnection);
        // Once the thread has finished, firedOn can be read without further synchronisation.
        QVERIFY(worker.wait(5000));
        QCOMPARE(firedOn, &worker);
        // Compares addresses only; the worker's context may be destroyed by now.
        QVERIFY(workerContext != mainContext);
        QTRY_VERIFY(contextGone); // thread-local destructors may run just after wait() returns
    }

    void realClock()
    {
        GreenTimerContext::setClock(nullptr);
        GreenTimer* t = timer("t", 0);
        t->start();
        QVERIFY(t->isActive());
        QTRY_COMPARE(m_fired, QStringList{"t"});
        // initTestCase() sets the fake clock just once, so it has to be put back here.
        GreenTimerContext::setClock(fakeClock);
    }
};

KORVEL_TEST_CLASS(tst_GreenTimer)
#include "tst_greentimer.moc"
