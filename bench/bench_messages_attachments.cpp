// The chunk messages of an attachment transfer, 1 MiB each: an AppendAttachmentChunkRequest read
// from received bytes (ArgList::fromByteArray, then fromArgs) and an AttachmentChunkResponse
// written into its envelope, plain and compressed. Baselines in the same run: one memcpy of 1 MiB,
// a plain ArgList of the same elements parsed and read or appended, and qCompress of the same
// argument bytes.
#include <client_server_protocol/src/AttachmentMessages.h>

#include "MessageBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

using namespace client_server_protocol;
using namespace message_bench;

namespace
{
// 1,048,576 bytes, used both as the payload size and as the byte count for several of the rates.
constexpr int kChunkSize = 1 << 20;

// Bytes that compress about as well as an office document: repeated words with varying numbers.
const QByteArray& chunk()
{
    // The lambda runs once, and every later call returns the same array, so all benchmarks here
    // work on identical bytes.
    static const QByteArray bytes = [] {
        QByteArray data;
        // One round adds at most 17 + 8 + 1 = 26 bytes, so the data ends less than 26 bytes past
        // the limit. The spare 64 bytes cover that without a reallocation.
        data.reserve(kChunkSize + 64);
        quint32 seed = 12345;
        while (data.size() < kChunkSize) {
            // Unsigned arithmetic wraps at 32 bits by definition, and the start value is fixed, so
            // every run gets the same bytes and the compressed sizes can be compared between runs.
            seed = seed * 1103515245u + 12345u;
            data += "attachment chunk ";
            data += QByteArray::number(seed >> 8);
            data += ' ';
        }
        // Cuts the overshoot of the last round, if need be in the middle of a word, so that the
        // size is exact.
        data.truncate(kChunkSize);
        return data;
    }();
    return bytes;
}

const AttachmentChunkResponse& chunkResponse()
{
    static const AttachmentChunkResponse message(42, ResponseError(), 9001, 2048000, chunk());
    return message;
}
}

static void BM_Attachment_Memcpy1MiB(benchmark::State& state)
{
    QByteArray target(kChunkSize, Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), chunk().constData(), kChunkSize);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot leave out the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunkSize);
}
BENCHMARK(BM_Attachment_Memcpy1MiB);

static void BM_AppendAttachmentChunkRequestRead1MiB(benchmark::State& state)
{
    const QByteArray bytes = AppendAttachmentChunkRequest(41, 9001, 0, chunk()).toArgs().toByteArray();
    for (auto _ : state) {
        const AppendAttachmentChunkRequest read = AppendAttachmentChunkRequest::fromArgs(parse(bytes));
        benchmark::DoNotOptimize(read.chunkData().constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_AppendAttachmentChunkRequestRead1MiB);

static void BM_AppendAttachmentChunkRequestRead1MiB_PlainArgListBaseline(benchmark::State& state)
{
    ArgList plain;
    // The same four values, in the same order, as the request in the benchmark above; a change to
    // one has to be made in both.
    plain.append(qint32(41));
    plain.append(qint64(9001));
    plain.append(qint64(0));
    plain.append(chunk());
    const QByteArray bytes = plain.toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        QByteArray data;
        // The whole list is parsed, but just the payload at index 3 is taken out. A failed read
        // ends the entire run, since its timing would mean nothing.
        if (!args.read(3, &data))
            abort();
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_AppendAttachmentChunkRequestRead1MiB_PlainArgListBaseline);

static void BM_AttachmentChunkResponseWrite1MiB(benchmark::State& state)
{
    int64_t size = 0;
    for (auto _ : state) {
        const QByteArray envelope = chunkResponse().toByteArray(false);
        // Taken from the finished envelope, so the rate counts everything written and not just the
        // chunk. Each iteration writes the same message, so the last size holds for all.
        size = envelope.size();
        benchmark::DoNotOptimize(envelope.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_AttachmentChunkResponseWrite1MiB);

static void BM_AttachmentChunkResponseWrite1MiB_PlainArgListBaseline(benchmark::State& state)
{
    int64_t size = 0;
    for (auto _ : state) {
        ArgList args;
        args.append(qint32(42));
        args.append(QByteArray());
        args.append(qint64(9001));
        args.append(qint64(2048000));
        args.append(chunk());
        // Stops at the argument bytes and makes no envelope. The difference from the class's
        // figure therefore includes the cost of the envelope.
        const QByteArray bytes = args.toByteArray();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_AttachmentChunkResponseWrite1MiB_PlainArgListBaseline);

static void BM_AttachmentChunkResponseWriteCompressed1MiB(benchmark::State& state)
{
    int64_t size = 0;
    for (auto _ : state) {
        const QByteArray envelope = chunkResponse().toByteArray(true);
        size = envelope.size();
        benchmark::DoNotOptimize(envelope.constData());
    }
    // The rate counts the chunk before compression, which keeps it comparable with the plain
    // write. Counting the smaller output would make good compression look slow; that size is
    // reported separately.
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunkSize);
    state.counters["envelope_bytes"] = double(size);
}
BENCHMARK(BM_AttachmentChunkResponseWriteCompressed1MiB);

static void BM_AttachmentChunkResponseWriteCompressed1MiB_QCompressBaseline(benchmark::State& state)
{
    // Serialized once before the loop, so the baseline times compression alone, while the class's
    // figure also includes building its arguments.
    const QByteArray argsBytes = chunkResponse().toArgs().toByteArray();
    int64_t size = 0;
    for (auto _ : state) {
        const QByteArray compressed = qCompress(argsBytes);
        size = compressed.size();
        benchmark::DoNotOptimize(compressed.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunkSize);
    state.counters["compressed_bytes"] = double(size);
}
BENCHMARK(BM_AttachmentChunkResponseWriteCompressed1MiB_QCompressBaseline);
