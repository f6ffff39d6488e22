// Frame checksum and cutting throughput, read against BM_Memcpy of the same sizes.
#include <qtaux_core/serialization/DataFrame.h>

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

static QByteArray payloadOf(int64_t size)
{
    QByteArray payload(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 131 + 7);
    return payload;
}

static void BM_DataFrameChecksum(benchmark::State& state)
{
    const QByteArray payload = payloadOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFrame::checksum(payload));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DataFrameChecksum)->Arg(2048)->Arg(1 << 20);

// A receive buffer holding 4 MiB of frames: the receiver's drain loop cuts and checks them all.
// Refilling the buffer is not timed.
static void BM_DataFrameCutMany(benchmark::State& state)
{
    const QByteArray frame = DataFrame(payloadOf(state.range(0))).toByteArray();
    const QByteArray stream = frame.repeated(qMax<qsizetype>(1, (4 << 20) / frame.size()));
    QByteArray buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer = stream;
        buffer.detach();
        state.ResumeTiming();
        for (;;) {
            const DataFrame cut = DataFrame::readFrom(buffer, DataFrame::MaxDataLength);
            if (cut.isNull())
                break;
            benchmark::DoNotOptimize(cut.data().constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}
BENCHMARK(BM_DataFrameCutMany)->Arg(2048)->Arg(1 << 20);

// One read that brought exactly one frame: the payload is handed over without a copy.
static void BM_DataFrameCutSingle(benchmark::State& state)
{
    const QByteArray frame = DataFrame(payloadOf(state.range(0))).toByteArray();
    for (auto _ : state) {
        QByteArray buffer = frame;
        buffer.detach();
        benchmark::DoNotOptimize(DataFrame::readFrom(buffer, DataFrame::MaxDataLength).data().constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.size());
}
BENCHMARK(BM_DataFrameCutSingle)->Arg(2048)->Arg(1 << 20);

static void BM_DataFrameWrite(benchmark::State& state)
{
    const DataFrame frame(payloadOf(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.toByteArray().constData());
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DataFrameWrite)->Arg(2048)->Arg(1 << 20);
