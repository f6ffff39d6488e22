// Entity-set insert-or-replace as the storage fills a set from rows read in id order, against a
// plain QList append of the same messages (what a sorted insert cannot beat); also replacing an
// element found by binary search, and filling in reverse order (each insert lands in front).
#include <persistent_data_entities/TextMessageSet.h>

#include <benchmark/benchmark.h>

namespace
{
QList<TextMessage> messages(qint64 count)
{
    QList<TextMessage> list;
    list.reserve(count);
    for (qint64 id = 1; id <= count; ++id) {
        list.append(TextMessage(id, 1, 2, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                QStringLiteral("message text"), TextMessageProperties(), id, id));
    }
    // Freeing one block of the final size raises glibc's mmap threshold, so every run reuses heap
    // memory instead of timing fresh page faults on each growth of the list.
    QList<TextMessage>().reserve(count);
    return list;
}
}

static void BM_QListAppendMessages(benchmark::State& state)
{
    const QList<TextMessage> source = messages(state.range(0));
    for (auto _ : state) {
        QList<TextMessage> list;
        for (const TextMessage& message : source)
            list.append(message);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QListAppendMessages)->Arg(1000)->Arg(10000)->Arg(100000);

static void BM_TextMessageSetInsertInIdOrder(benchmark::State& state)
{
    const QList<TextMessage> source = messages(state.range(0));
    for (auto _ : state) {
        TextMessageSet set;
        for (const TextMessage& message : source)
            set.insertOrReplace(message);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextMessageSetInsertInIdOrder)->Arg(1000)->Arg(10000)->Arg(100000);

static void BM_TextMessageSetReplaceExisting(benchmark::State& state)
{
    const QList<TextMessage> source = messages(state.range(0));
    TextMessageSet set(source);
    qint64 i = 0;
    for (auto _ : state) {
        set.insertOrReplace(source.at(i));
        i = (i + 7919) % source.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextMessageSetReplaceExisting)->Arg(100000);

static void BM_TextMessageSetInsertInReverseOrder(benchmark::State& state)
{
    const QList<TextMessage> source = messages(state.range(0));
    for (auto _ : state) {
        TextMessageSet set;
        for (auto it = source.crbegin(); it != source.crend(); ++it)
            set.insertOrReplace(*it);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextMessageSetInsertInReverseOrder)->Arg(1000)->Arg(10000);
