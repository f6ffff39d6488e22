// Frame checksum and cutting throughput, read against BM_Memcpy of the same sizes; and the cost
// of a stream that never forms a frame, read against the same number of bytes that do.
#include <qtaux_core/serialization/DataFrame.h>

#include <benchmark/benchmark.h>

#include <QLoggingCategory>
#include <QRandomGenerator>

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

// The receive bound's worth of bytes, arriving in reads of one TCP segment; after each read the
// receiver drains the buffer as the connections do.
static constexpr qsizetype kSegmentSize = 1460;
static constexpr qsizetype kStreamSize = 8 << 20;

static void feedInSegments(benchmark::State& state, const QByteArray& stream)
{
    int64_t frames = 0;
    for (auto _ : state) {
        QByteArray buffer;
        for (qsizetype at = 0; at < stream.size(); at += kSegmentSize) {
            buffer.append(stream.constData() + at, qMin(kSegmentSize, stream.size() - at));
            for (;;) {
                const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength);
                if (frame.isNull())
                    break;
                benchmark::DoNotOptimize(frame.data().constData());
                ++frames;
            }
        }
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}

// 8 MiB with no signature in it: each read's bytes are searched once and dropped, with one log
// line per read (formatted, then discarded here: the logger's own cost is BM_Logger's).
static void BM_DataFrameSegmentsOfGarbage(benchmark::State& state)
{
    QByteArray stream(kStreamSize, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(stream.data()), stream.size() / 4);
    stream.replace(DataFrame::signature(), "--------");
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    feedInSegments(state, stream);
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_DataFrameSegmentsOfGarbage)->Unit(benchmark::kMillisecond);

// The baseline: 8 MiB of frames whose payloads have the given size (1444: one frame per read).
static void BM_DataFrameSegmentsOfFrames(benchmark::State& state)
{
    const QByteArray frame = DataFrame(payloadOf(state.range(0))).toByteArray();
    const QByteArray stream = frame.repeated(kStreamSize / frame.size());
    feedInSegments(state, stream);
}
BENCHMARK(BM_DataFrameSegmentsOfFrames)->Arg(1444)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
