#include <qtaux_core/prime/GreenTimerContext.h>

#include <qtaux_core/prime/GreenTimer.h>

#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <limits>
#include <utility>

namespace
{
constexpr int TickIntervalMs = 50;
constexpr qint64 EarlyMs = 25;

std::atomic<GreenTimerContext::Clock> testClock{nullptr};

// Plain pointer without a destructor, so it can be read at any point of the thread's life, also
// while other thread-local and static objects are destroyed.
thread_local GreenTimerContext* t_context = nullptr;

qint64 deadlineFrom(qint64 now, qint64 intervalMs)
{
    qint64 deadline;
    if (__builtin_add_overflow(now, intervalMs - EarlyMs, &deadline))
        deadline = intervalMs > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return deadline;
}
}

// Deletes the thread's context when the thread ends. A thread-local object in place of a
// registry: each thread gets exactly one context, and nothing outlives it or is reused by a
// later thread at the same address.
struct GreenTimerContextReaper
{
    ~GreenTimerContextReaper() { delete std::exchange(t_context, nullptr); }
};

GreenTimerContext* GreenTimerContext::instance()
{
    if (!t_context) {
        thread_local GreenTimerContextReaper reaper;
        t_context = new GreenTimerContext;
        // A QThread ends its context while its event dispatcher still exists and before wait()
        // returns; the reaper covers the main thread, which never finishes.
        connect(QThread::currentThread(), &QThread::finished, t_context,
                [] { delete std::exchange(t_context, nullptr); }, Qt::DirectConnection);
    }
    return t_context;
}

GreenTimerContext* GreenTimerContext::current()
{
    return t_context;
}

qint64 GreenTimerContext::now()
{
    if (Clock clock = testClock.load(std::memory_order_relaxed))
        return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void GreenTimerContext::setClock(Clock clock)
{
    testClock.store(clock, std::memory_order_relaxed);
}

GreenTimerContext::GreenTimerContext()
    : m_ticker(new QTimer(this))
{
    connect(m_ticker, &QTimer::timeout, this, &GreenTimerContext::tick);
    m_ticker->setInterval(TickIntervalMs);
    m_ticker->start();
}

GreenTimerContext::~GreenTimerContext() = default;

void GreenTimerContext::start(GreenTimer* timer, qint64 intervalMs)
{
    const qint64 deadline = deadlineFrom(now(), intervalMs);
    // Inserting before lower_bound puts the timer in front of the entries with the same deadline.
    const auto found = m_entries.find(timer);
    if (found == m_entries.end()) {
        m_entries.insert(timer, m_schedule.emplace_hint(m_schedule.lower_bound(deadline), deadline, timer));
        return;
    }
    // Rescheduling reuses the timer's node: no allocation on the path of a restarted timeout.
    auto node = m_schedule.extract(found.value());
    node.key() = deadline;
    found.value() = m_schedule.insert(m_schedule.lower_bound(deadline), std::move(node));
}

void GreenTimerContext::stop(GreenTimer* timer)
{
    const auto found = m_entries.find(timer);
    if (found == m_entries.end())
        return;
    m_schedule.erase(found.value());
    m_entries.erase(found);
}

bool GreenTimerContext::isActive(const GreenTimer* timer) const
{
    return m_entries.contains(timer);
}

void GreenTimerContext::onTimerDestroyed(GreenTimer* timer)
{
    stop(timer);
    if (m_tickDepth > 0)
        m_destroyedDuringTick.insert(timer);
}

void GreenTimerContext::tick()
{
    const qint64 tickNow = now();
    std::vector<GreenTimer*> due = std::exchange(m_spareDueList, {});
    while (!m_schedule.empty() && m_schedule.begin()->first < tickNow) {
        GreenTimer* timer = m_schedule.begin()->second;
        m_entries.remove(timer);
        m_schedule.erase(m_schedule.begin());
        due.push_back(timer);
    }
    if (due.empty()) {
        m_spareDueList = std::move(due);
        return;
    }

    ++m_tickDepth;
    for (GreenTimer* timer : due) {
        if (!m_destroyedDuringTick.isEmpty() && m_destroyedDuringTick.contains(timer))
            continue;
        timer->fire();
    }
    if (--m_tickDepth == 0)
        m_destroyedDuringTick.clear();
    due.clear();
    m_spareDueList = std::move(due);
}

#include "moc_GreenTimerContext.cpp"
