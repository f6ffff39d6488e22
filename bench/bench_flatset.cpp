// Id sets grow mostly by ids greater than all others; that path must cost about what a plain
// append does. Middle inserts, removals from the front and the SQL id list are measured beside it.
#include <persistent_data_entities/FlatSet.h>

#include <benchmark/benchmark.h>

#include <QList>

// The list starts empty inside the timed loop and nothing is reserved, so its growth and release
// are timed along with the appends. The set benchmarks also start empty on each pass, which keeps
// the two comparable.
static void BM_QListAppendIds(benchmark::State& state)
{
    const qint64 n = state.range(0);
    for (auto _ : state) {
        QList<qint64> list;
        for (qint64 id = 0; id < n; ++id)
            list.append(id);
        benchmark::DoNotOptimize(list.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QListAppendIds)->Arg(10000);

static void BM_FlatSetInsertAscending(benchmark::State& state)
{
    const qint64 n = state.range(0);
    for (auto _ : state) {
        FlatSet<qint64> set;
        // With n = 10000 the ids run from 0 to 9999, so each one is greater than all already in
        // the set.
        for (qint64 id = 0; id < n; ++id)
            set.insert(id);
        benchmark::DoNotOptimize(set.values().constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FlatSetInsertAscending)->Arg(10000);

static void BM_FlatSetInsertDescending(benchmark::State& state)
{
    const qint64 n = state.range(0);
    for (auto _ : state) {
        FlatSet<qint64> set;
        // Counting from n down to 1 makes each id smaller than all present, so each belongs in
        // front of everything inserted so far.
        for (qint64 id = n; id > 0; --id)
            set.insert(id);
        benchmark::DoNotOptimize(set.values().constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FlatSetInsertDescending)->Arg(10000);

static void BM_FlatSetRemoveFront(benchmark::State& state)
{
    const qint64 n = state.range(0);
    QList<qint64> ids;
    for (qint64 id = 0; id < n; ++id)
        ids.append(id);
    for (auto _ : state) {
        // The removals empty the set, so each pass needs a full one. Building it from the ready
        // list is part of the measured time, while the item count covers the removals alone.
        FlatSet<qint64> set(ids);
        for (qint64 id = 0; id < n; ++id)
            set.remove(id);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FlatSetRemoveFront)->Arg(10000);

static void BM_FlatSetJoinToString(benchmark::State& state)
{
    const qint64 n = state.range(0);
    FlatSet<qint64> set;
    // The ids have ten digits and lie 7 apart: for n = 10000 they run from 1000000000 to
    // 1000069993. The set is filled before the loop, so only the joining is timed.
    for (qint64 id = 0; id < n; ++id)
        set.insert(1000000000 + id * 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(set.joinToString(10));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FlatSetJoinToString)->Arg(10000);
