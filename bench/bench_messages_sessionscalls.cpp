// The media fan-out: one parsed frame sent on to 50 recipients, each getting its own event, a copy
// of it (as each connection holds one) and an uncompressed envelope. Against, in the same run, one
// memcpy of the frame per recipient and a plain ArgList of the same elements written per recipient.
//   SVC: a TransmitSvcVideoFrameRequest of 3 layers, 64 KiB in all, as SvcVideoFrameEvent; the
//   baseline appends the frame's bytes, written once; a further row writes the frame per event.
//   Screen: a 64 KiB ScreenVideoFrameEvent.
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace client_server_protocol;

namespace
{
constexpr int kRecipients = 50;
constexpr int kFrameBytes = 65536;

QByteArray frameData(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// Parsed from its envelope, as the server gets it.
const TransmitSvcVideoFrameRequest& parsedSvcRequest()
{
    static const std::unique_ptr<NetworkMessage> parsed([] {
        const SvcVideoFrame frame(7, true,
                                  {SvcVideoFrameLayer(QSize(320, 180), 0, frameData(kFrameBytes / 8, 'a')),
                                   SvcVideoFrameLayer(QSize(640, 360), 1, frameData(kFrameBytes / 4, 'b')),
                                   SvcVideoFrameLayer(QSize(1280, 720), 2, frameData(kFrameBytes * 5 / 8, 'c'))},
                                  QSize(1280, 720));
        NetworkMessage* message
            = NetworkMessage::createFromByteArray(TransmitSvcVideoFrameRequest(1, frame).toByteArray(false));
        if (!message)
            abort();
        return message;
    }());
    return static_cast<const TransmitSvcVideoFrameRequest&>(*parsed);
}

const QByteArray& screenFrame()
{
    static const QByteArray bytes = frameData(kFrameBytes, 's');
    return bytes;
}

void memcpyPerRecipient(benchmark::State& state)
{
    const QByteArray& source = screenFrame();
    QByteArray target(source.size(), Qt::Uninitialized);
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            std::memcpy(target.data(), source.constData(), size_t(source.size()));
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * source.size());
}
}

static void BM_MediaFanOut_MemcpyBaseline(benchmark::State& state)
{
    memcpyPerRecipient(state);
}
BENCHMARK(BM_MediaFanOut_MemcpyBaseline);

static void BM_SvcFrameFanOut_ArgListBaseline(benchmark::State& state)
{
    const QByteArray frame
        = client_server_protocol_impl::SvcVideoFrameSerializer::toByteArray(parsedSvcRequest().svcVideoFrame());
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            ArgList args;
            args.append(qint64(i));
            args.append(qint64(7));
            args.append(frame);
            const QByteArray bytes = args.toByteArray();
            benchmark::DoNotOptimize(bytes.constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * kFrameBytes);
}
BENCHMARK(BM_SvcFrameFanOut_ArgListBaseline);

static void BM_SvcFrameFanOut(benchmark::State& state)
{
    const TransmitSvcVideoFrameRequest& request = parsedSvcRequest();
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            const SvcVideoFrameEvent event(i, 7, request);
            const std::unique_ptr<NetworkMessage> copy(event.clone());
            const QByteArray envelope = copy->toByteArray(false);
            benchmark::DoNotOptimize(envelope.constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * kFrameBytes);
}
BENCHMARK(BM_SvcFrameFanOut);

// A frame cut to fewer layers is written per event: the whole frame through that path, for scale.
static void BM_SvcFrameFanOut_WrittenPerEvent(benchmark::State& state)
{
    const TransmitSvcVideoFrameRequest& request = parsedSvcRequest();
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            const SvcVideoFrameEvent event(i, 7, request.svcVideoFrame());
            const std::unique_ptr<NetworkMessage> copy(event.clone());
            const QByteArray envelope = copy->toByteArray(false);
            benchmark::DoNotOptimize(envelope.constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * kFrameBytes);
}
BENCHMARK(BM_SvcFrameFanOut_WrittenPerEvent);

static void BM_ScreenFrameFanOut_ArgListBaseline(benchmark::State& state)
{
    const QByteArray& frame = screenFrame();
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            ArgList args;
            args.append(qint64(501));
            args.append(qint64(7));
            args.append(frame);
            const QByteArray bytes = args.toByteArray();
            benchmark::DoNotOptimize(bytes.constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * frame.size());
}
BENCHMARK(BM_ScreenFrameFanOut_ArgListBaseline);

static void BM_ScreenFrameFanOut(benchmark::State& state)
{
    const QByteArray& frame = screenFrame();
    for (auto _ : state) {
        for (int i = 0; i < kRecipients; ++i) {
            const ScreenVideoFrameEvent event(501, 7, frame);
            const std::unique_ptr<NetworkMessage> copy(event.clone());
            const QByteArray envelope = copy->toByteArray(false);
            benchmark::DoNotOptimize(envelope.constData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecipients * frame.size());
}
BENCHMARK(BM_ScreenFrameFanOut);
