// Append and parse throughput of ArgList, to be read against BM_Memcpy of about the same bytes:
// a message-sized list (about 2 KiB) and a list of about 1 MiB made of such messages' elements.
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <benchmark/benchmark.h>

#include <numeric>

namespace
{
// One sample message with eight fields of different types. The sizes of text, blob and ids set how
// large a serialised message is, so changing them shifts the figures of all benchmarks here.
struct Message
{
    qint32 id = 4711;
    qint64 timestamp = 1700000000000;
    bool flag = true;
    qint16 kind = 12;
    QString text = QString(200, QLatin1Char('t'));
    QByteArray blob = QByteArray(1024, '\x5a');
    // 100 consecutive values starting at 2^33 (8589934592), so none of them fits in 32 bits.
    QList<qint64> ids = [] {
        QList<qint64> ids(100);
        std::iota(ids.begin(), ids.end(), qint64(1) << 33);
        return ids;
    }();
    quint32 crc = 0xdeadbeef;

    // The order and types here are a contract with BM_ArgReaderMessage, which reads the fields
    // back one by one in the same order. A field added or moved here needs the same change there.
    void appendTo(ArgList& list) const
    {
        list.append(id);
        list.append(timestamp);
        list.append(flag);
        list.append(kind);
        list.append(text);
        list.append(blob);
        list.append(ids);
        list.append(crc);
    }
};

// Messages per ~1 MiB list.
int repeatsFor(qint64 bytes)
{
    // Measures one serialised message and divides, rounding up, so the result is at least 1 for a
    // positive size. If a message took 2100 bytes, 1048576 would give (1048576 + 2099) / 2100 =
    // 500.
    ArgList one;
    Message().appendTo(one);
    return int((bytes + one.toByteArray().size() - 1) / one.toByteArray().size());
}

ArgList build(int repeats)
{
    const Message message;
    ArgList list;
    for (int i = 0; i < repeats; ++i)
        message.appendTo(list);
    return list;
}

void append(benchmark::State& state, int repeats)
{
    // Built before the loop, so filling the strings and the id list is not timed.
    const Message message;
    qint64 size = 0;
    for (auto _ : state) {
        ArgList list;
        for (int i = 0; i < repeats; ++i)
            message.appendTo(list);
        // Serialising is inside the timed loop, so the figure covers the appends and the
        // conversion to bytes together.
        size = list.toByteArray().size();
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}

// `fresh`: a new list per parse, as a reader of incoming messages has; else one list parsed into again.
void parse(benchmark::State& state, int repeats, bool fresh)
{
    const QByteArray bytes = build(repeats).toByteArray();
    ArgList list;
    for (auto _ : state) {
        // Without this reset the list still holds the previous parse's result when the next one
        // starts.
        if (fresh)
            list = ArgList();
        if (!ArgList::fromByteArray(bytes, &list))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes"] = double(bytes.size());
    state.counters["elements"] = double(list.count());
}
}

static void BM_ArgListAppendMessage(benchmark::State& state) { append(state, 1); }
static void BM_ArgListParseMessage(benchmark::State& state) { parse(state, 1, false); }
static void BM_ArgListParseMessageFresh(benchmark::State& state) { parse(state, 1, true); }
static void BM_ArgListAppend1MiB(benchmark::State& state) { append(state, repeatsFor(1 << 20)); }
static void BM_ArgListParse1MiB(benchmark::State& state) { parse(state, repeatsFor(1 << 20), false); }
static void BM_ArgListParse1MiBFresh(benchmark::State& state) { parse(state, repeatsFor(1 << 20), true); }

// Parse and read every field, as a protocol message reader does.
static void BM_ArgReaderMessage(benchmark::State& state)
{
    const QByteArray bytes = build(1).toByteArray();
    for (auto _ : state) {
        // The reader is constructed anew per iteration because it starts at the beginning of the
        // bytes and reads forward.
        ArgReader reader(bytes);
        benchmark::DoNotOptimize(reader.readInt32());
        benchmark::DoNotOptimize(reader.readInt64());
        benchmark::DoNotOptimize(reader.readBool());
        benchmark::DoNotOptimize(reader.readInt16());
        benchmark::DoNotOptimize(reader.readString());
        benchmark::DoNotOptimize(reader.readByteArray());
        benchmark::DoNotOptimize(reader.readInt64List());
        benchmark::DoNotOptimize(reader.readUInt32());
        // One check after all the reads is enough to report a field that failed earlier in the
        // sequence.
        if (reader.hasError())
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_ArgListAppendMessage);
BENCHMARK(BM_ArgListParseMessage);
BENCHMARK(BM_ArgListParseMessageFresh);
BENCHMARK(BM_ArgReaderMessage);
BENCHMARK(BM_ArgListAppend1MiB);
BENCHMARK(BM_ArgListParse1MiB);
BENCHMARK(BM_ArgListParse1MiBFresh);
