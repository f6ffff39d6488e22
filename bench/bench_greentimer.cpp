// Restarting and stopping one timer among 10,000 active ones, as every connection's ping timeout
// is restarted on each message; QTimer, one system timer per timeout, is the baseline.
#include "BenchSupport.h"

#include <qtaux_core/prime/GreenTimer.h>

#include <benchmark/benchmark.h>

#include <QTimer>

#include <memory>
#include <vector>

namespace
{
// The application must exist before the first start, because a QTimer needs its thread's event
// dispatcher. The timers are held by pointer since a QTimer can be neither copied nor moved, which
// a growing vector would require.
template <typename Timer>
std::vector<std::unique_ptr<Timer>> activeTimers(int count)
{
    bench::ensureApplication();
    std::vector<std::unique_ptr<Timer>> timers;
    for (int i = 0; i < count; ++i) {
        timers.push_back(std::make_unique<Timer>());
        // Spreads the timeouts over 30000 to 34999 ms: timer 0 gets 30000, timer 1 gets 32919,
        // timer 2 gets 30838. As 7919 and 5000 share no factor, 10,000 timers use each value
        // exactly twice.
        timers.back()->start(30000 + (i * 7919) % 5000);
    }
    return timers;
}

template <typename Timer>
void restart(benchmark::State& state)
{
    auto timers = activeTimers<Timer>(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        // The timer is still active here, so start() has to replace its running timeout. 31500
        // lies inside the range of the initial timeouts.
        timers[next]->start(31500);
        // Goes round all timers in turn instead of restarting the same one. The count must be
        // above zero, or the remainder would divide by zero.
        next = (next + 1) % timers.size();
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Timer>
void stopAndStart(benchmark::State& state)
{
    auto timers = activeTimers<Timer>(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        // Stopping first makes start() act on an inactive timer, unlike in restart(). One stop and
        // one start together count as one item.
        timers[next]->stop();
        timers[next]->start(31500);
        next = (next + 1) % timers.size();
    }
    state.SetItemsProcessed(state.iterations());
}
}

static void BM_GreenTimerRestart(benchmark::State& state) { restart<GreenTimer>(state); }
static void BM_QTimerRestart(benchmark::State& state) { restart<QTimer>(state); }
static void BM_GreenTimerStopStart(benchmark::State& state) { stopAndStart<GreenTimer>(state); }
static void BM_QTimerStopStart(benchmark::State& state) { stopAndStart<QTimer>(state); }
BENCHMARK(BM_GreenTimerRestart)->Arg(10000);
BENCHMARK(BM_QTimerRestart)->Arg(10000);
BENCHMARK(BM_GreenTimerStopStart)->Arg(10000);
BENCHMARK(BM_QTimerStopStart)->Arg(10000);
