// Message classes read (ArgList::fromByteArray, then the class's fromArgs) and written (toArgs and
// its bytes), each against a plain ArgList of the same elements parsed and read, or appended, in
// the same run: PingRequest (the keep-alive, the most frequent message), LoginRequest, and a
// HandshakeResponse listing all 294 message types.
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/NetworkMessageType.h>

#include "MessageBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace client_server_protocol;
using namespace message_bench;

namespace
{
// Narrows each type's number to 16 bits, the element type of the set that the handshake response
// carries.
QList<qint16> allTypes()
{
    QList<qint16> types;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        types.append(qint16(type.intValue()));
    return types;
}

// The message is built on first use and then shared. The benchmarks fetch it before their loops,
// so its construction is not part of the baseline timings.
const PingRequest& ping()
{
    static const PingRequest message(12, 1765950000123, 37);
    return message;
}

const LoginRequest& login()
{
    // The token is 64 characters long, so this message is mostly text, unlike the ping with its
    // three numbers.
    static const LoginRequest message(14, "ann.smith", "correct horse battery staple", ClientType::iOS,
                                      QString(64, u'f'), true);
    return message;
}

const HandshakeResponse& handshake()
{
    // The error and the redirect address are left at their defaults, so nearly all of the message
    // is the list of types.
    static const HandshakeResponse message(11, ResponseError(), 21, 21, HostPort(), QByteArray(16, 's'),
                                           FlatSet<qint16>(allTypes()));
    return message;
}

}

static void BM_PingRequestRead(benchmark::State& state)
{
    readMessage(state, ping());
}
BENCHMARK(BM_PingRequestRead);

static void BM_PingRequestReadBaseline(benchmark::State& state)
{
    // The bytes come from the message's own toArgs(), so the baseline parses the same elements the
    // class has to read.
    const QByteArray bytes = ping().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        qint32 requestId = 0;
        qint64 timestamp = 0;
        qint16 roundTrip = 0;
        // The indices and variable types must follow the order and widths toArgs() writes. The
        // reads are chained with &&, so a failed one skips the rest, and passing the result on
        // keeps the compiler from dropping them.
        benchmark::DoNotOptimize(args.read(0, &requestId) && args.read(1, &timestamp) && args.read(2, &roundTrip));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PingRequestReadBaseline);

static void BM_PingRequestWrite(benchmark::State& state)
{
    writeMessage(state, ping());
}
BENCHMARK(BM_PingRequestWrite);

static void BM_PingRequestWriteBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        ArgList args;
        // The casts choose the width of each element. The values repeat those in ping() and have
        // to change together with them, or the two write figures no longer describe the same
        // message.
        args.append(qint32(12));
        args.append(qint64(1765950000123));
        args.append(qint16(37));
        const QByteArray bytes = args.toByteArray();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_PingRequestWriteBaseline);

static void BM_LoginRequestRead(benchmark::State& state)
{
    readMessage(state, login());
}
BENCHMARK(BM_LoginRequestRead);

static void BM_LoginRequestReadBaseline(benchmark::State& state)
{
    const QByteArray bytes = login().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        qint32 requestId = 0;
        QString userName, password, token;
        qint8 clientType = 0;
        bool flag = false;
        // Six elements are read, three of them strings, so this baseline includes making the
        // strings as well as walking the list.
        benchmark::DoNotOptimize(args.read(0, &requestId) && args.read(1, &userName) && args.read(2, &password)
                                 && args.read(3, &clientType) && args.read(4, &token) && args.read(5, &flag));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LoginRequestReadBaseline);

static void BM_LoginRequestWrite(benchmark::State& state)
{
    writeMessage(state, login());
}
BENCHMARK(BM_LoginRequestWrite);

static void BM_LoginRequestWriteBaseline(benchmark::State& state)
{
    // The values are fetched from the message inside the loop, so the cost of its accessors is
    // part of this baseline; the ping baseline appends plain constants.
    const LoginRequest& message = login();
    for (auto _ : state) {
        ArgList args;
        args.append(qint32(message.requestId()));
        args.append(message.userName());
        args.append(message.password());
        // Written as a single byte, matching the qint8 that the read baseline expects at index 3.
        args.append(qint8(message.clientType().intValue()));
        args.append(message.clientDeviceToken());
        args.append(message.isClientSignedByProductionCertificate());
        const QByteArray bytes = args.toByteArray();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_LoginRequestWriteBaseline);

static void BM_HandshakeResponseRead(benchmark::State& state)
{
    readMessage(state, handshake());
}
BENCHMARK(BM_HandshakeResponseRead);

static void BM_HandshakeResponseReadBaseline(benchmark::State& state)
{
    const QByteArray bytes = handshake().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        qint32 requestId = 0;
        // The error stays raw bytes here. Whatever a class does to turn them into a ResponseError
        // shows up as the difference between the two read figures.
        QByteArray error, serverId;
        qint16 minVersion = 0, maxVersion = 0;
        QString host;
        quint16 port = 0;
        QList<qint16> types;
        // The response is made from seven values but has eight elements, because the redirect
        // address takes two: host at index 4 and port at index 5. The server id and the types
        // therefore follow at 6 and 7. The types are read into a plain list, with no set built
        // from them.
        benchmark::DoNotOptimize(args.read(0, &requestId) && args.read(1, &error) && args.read(2, &minVersion)
                                 && args.read(3, &maxVersion) && args.read(4, &host) && args.read(5, &port)
                                 && args.read(6, &serverId) && args.read(7, &types));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_HandshakeResponseReadBaseline);

static void BM_HandshakeResponseWrite(benchmark::State& state)
{
    writeMessage(state, handshake());
}
BENCHMARK(BM_HandshakeResponseWrite);

static void BM_HandshakeResponseWriteBaseline(benchmark::State& state)
{
    const HandshakeResponse& message = handshake();
    for (auto _ : state) {
        ArgList args;
        args.append(qint32(message.requestId()));
        // The error is serialized anew in every iteration, since its bytes are one of the elements
        // to be written.
        args.append(message.error().toByteArray());
        args.append(message.minProtocolVersionSupportedByServer());
        args.append(message.maxProtocolVersionSupportedByServer());
        args.append(message.redirectHostPort().host());
        args.append(message.redirectHostPort().port());
        args.append(message.korvelServerId());
        // The set is handed over as a list of 16-bit numbers, the form in which the read baseline
        // takes it back.
        args.append(message.networkMessageTypesSupportedByServer().values());
        const QByteArray bytes = args.toByteArray();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_HandshakeResponseWriteBaseline);
