#pragma once

// The scheduler behind GreenTimer: one per thread, created on first use and deleted when its
// thread ends. A single repeating 50 ms Qt timer fires, in deadline order, every timer whose
// deadline (start + interval - 25 ms, on a monotonic clock) lies strictly before the tick's time.
//
// What always holds: a timer has at most one entry; among equal deadlines the entry scheduled last
// fires first; the due list of a tick is fixed before the first timeout() is emitted, so a timer
// that becomes due during the tick waits for the next one; a listed timer destroyed by an earlier
// handler of the same tick is skipped; the schedule never holds a destroyed timer.
//
// Thread: used only by its own thread. The context does not own its timers.

#include <QHash>
#include <QObject>
#include <QSet>

#include <map>
#include <vector>

class GreenTimer;
class QTimer;

class GreenTimerContext : public QObject
{
    Q_OBJECT

public:
    // The calling thread's context, created on first use.
    static GreenTimerContext* instance();

    void start(GreenTimer* timer, qint64 intervalMs);
    void stop(GreenTimer* timer);
    bool isActive(const GreenTimer* timer) const;

    // Milliseconds of the clock that deadlines are read from: monotonic, so that setting the wall
    // clock neither delays nor fires timeouts.
    static qint64 now();
    // Replaces that clock process-wide (nullptr restores it). For tests that need exact deadlines.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

private:
    friend class GreenTimer;
    GreenTimerContext();
    ~GreenTimerContext() override;
    friend struct GreenTimerContextReaper;

    // The calling thread's context if it has one; never creates it.
    static GreenTimerContext* current();
    void onTimerDestroyed(GreenTimer* timer);
    void tick();

    using Schedule = std::multimap<qint64, GreenTimer*>;
    Schedule m_schedule;
    // Where each scheduled timer stands in m_schedule, so start and stop need no scan.
    QHash<const GreenTimer*, Schedule::iterator> m_entries;
    QTimer* m_ticker = nullptr;
    int m_tickDepth = 0; // a handler may spin a nested event loop that ticks again
    QSet<const GreenTimer*> m_destroyedDuringTick;
    std::vector<GreenTimer*> m_spareDueList;
};
