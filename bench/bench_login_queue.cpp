// The password-check queue's main-thread cost with many delayed logins waiting (40 addresses × 64
// connections × 4 logins of names that are no account): one more login's enqueue and the queue's
// pass that follows it. The ask is a few microseconds, whatever the number waiting.
#include "BenchSupport.h"

#include <korvel_server_core/PasswordCheckQueue.h>

#include <benchmark/benchmark.h>

#include <QObject>

namespace
{
PasswordCheckQueue::Attempt unknownName(int address, int connection, int login)
{
    PasswordCheckQueue::Attempt attempt;
    attempt.client = {QByteArray::number(address) + ':' + QByteArray::number(connection),
                      QHostAddress(QStringLiteral("127.0.0.%1").arg(address + 1)), nullptr};
    attempt.userName = QStringLiteral("nobody%1").arg(login);
    attempt.isAccount = false;
    return attempt;
}

void enqueueBesideWaiting(benchmark::State& state)
{
    bench::ensureApplication();
    // No free failures and a long delay: every login waits.
    PasswordCheckQueue::setDefaultThrottle({0, 1000000, 1000000, 0, 0});
    PasswordCheckQueue::setDefaultLimits({1 << 30, 1 << 30, 32});
    QObject context;
    PasswordCheckQueue queue(nullptr);
    const int addresses = int(state.range(0));
    for (int a = 0; a < addresses; ++a) {
        for (int c = 0; c < 64; ++c) {
            for (int l = 0; l < 4; ++l)
                queue.enqueue(unknownName(a, c, l), nullptr, &context, [](PasswordCheckQueue::Result) {});
        }
    }
    int next = 0;
    for (auto _ : state) {
        queue.enqueue(unknownName(addresses + next % 200, next, 0), nullptr, &context, [](PasswordCheckQueue::Result) {});
        ++next;
    }
    state.counters["waiting"] = queue.waitingCount();
    state.SetItemsProcessed(state.iterations());
    PasswordCheckQueue::setDefaultThrottle({});
    PasswordCheckQueue::setDefaultLimits({});
}
}

BENCHMARK(enqueueBesideWaiting)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);
