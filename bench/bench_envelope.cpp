// Message envelope write and read, plain and compressed, for a 1 KiB and a 64 KiB argument list,
// read against a memcpy of the same bytes in the same run. The message is a LogoutResponse whose
// error text fills the arguments with words, as text messages do; writing includes toArgs, reading
// the class's fromArgs and the heap copy.
#include <client_server_protocol/src/ConnectionMessages.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using client_server_protocol::LogoutResponse;
using client_server_protocol::NetworkMessage;
using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

namespace
{
// Request id, error bytes (code and text) with their tags and lengths.
constexpr int64_t kArgsOverhead = 17;

QString wordsOf(int64_t size)
{
    static const char* const words[] = {"meeting", "at", "ten", "the", "release", "notes", "are", "ready",
                                        "please", "review", "attachment", "before", "Friday", "thanks", "room"};
    QString text;
    quint32 seed = 12345;
    while (text.size() < size) {
        seed = seed * 1103515245 + 12345;
        text += QLatin1String(words[(seed >> 16) % std::size(words)]);
        text += QLatin1Char((seed >> 8) % 11 == 0 ? '\n' : ' ');
    }
    text.truncate(size);
    return text;
}

LogoutResponse messageWithArgsOf(int64_t size)
{
    const LogoutResponse message(7, ResponseError(ResponseErrorCode::CommonError, wordsOf(size - kArgsOverhead)));
    if (message.toArgs().toByteArray().size() != size)
        abort();
    return message;
}

bool compressedArg(const benchmark::State& state)
{
    return state.range(1) != 0;
}
}

static void BM_EnvelopeMemcpyBaseline(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<char> from(size, 'x'), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EnvelopeMemcpyBaseline)->Args({1024, 0})->Args({64 << 10, 0});

static void BM_EnvelopeWrite(benchmark::State& state)
{
    const LogoutResponse message = messageWithArgsOf(state.range(0));
    const bool compressed = compressedArg(state);
    int64_t envelopeSize = 0;
    for (auto _ : state) {
        const QByteArray envelope = message.toByteArray(compressed);
        envelopeSize = envelope.size();
        benchmark::DoNotOptimize(envelope.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["envelope_bytes"] = double(envelopeSize);
}
BENCHMARK(BM_EnvelopeWrite)->ArgNames({"args", "compressed"})->ArgsProduct({{1024, 64 << 10}, {0, 1}});

static void BM_EnvelopeRead(benchmark::State& state)
{
    const QByteArray envelope = messageWithArgsOf(state.range(0)).toByteArray(compressedArg(state));
    for (auto _ : state) {
        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
        if (!message)
            abort();
        benchmark::DoNotOptimize(message.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EnvelopeRead)->ArgNames({"args", "compressed"})->ArgsProduct({{1024, 64 << 10}, {0, 1}});
