// One TextMessageCreatedEvent, made through the engine, fanned out to the 500 live user sessions of
// one room over loopback TLS: deliveries per second and the server's CPU per delivery (getrusage,
// every thread of this process, the socket workers' TLS writes included). The clients run in a
// child process (python3, stdlib ssl), so their work is not counted, and check every frame they
// read: signature, length and checksum. Baseline in the same run: the frame of the same event
// written directly to the same 500 connections by their socket workers, without the engine and the
// fan-out. Sizes: KORVEL_BENCH_FANOUT_SESSIONS (500), KORVEL_BENCH_FANOUT_MESSAGES per
// iteration (20).
#include "BenchSupport.h"
#include "FanOutClients.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessage.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

namespace
{
constexpr qint64 kRoomId = 10;

qint64 cpuMicros()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

// The server with its engine, one room of `sessions` users, each with one session bound to one
// TLS connection of the child. Made once for the whole run.
class FanOutRig
{
public:
    explicit FanOutRig(int sessions) : m_sessions(sessions)
    {
        bench::ensureApplicationOutlivesStatics();
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        m_engine = bench::makeRoomEngine(m_dir, kRoomId, 1, sessions);
        m_server = bench::makeLoopbackServer(m_dir, m_engine.get());

        // Each connection becomes the next user's only session, as a login would make it.
        QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                         [this](TcpConnection* connection) {
                             connection->setClientProtocolVersion(21);
                             UserSession* session = m_server->userSessionPool()->createUserSession(
                                 ++m_bound, UserSession::generateUserSessionId(), ClientType::LinuxDesktop, QString(),
                                 QString(), QByteArray(), false);
                             connection->setUserSessionId(session->userSessionId());
                             m_connections.append(connection);
                         });

        m_clients.start(m_server.get(), m_dir.filePath(QStringLiteral("ca.pem")), sessions,
                        bench::FanOutClients::Check::FramingAndChecksums,
                        [this, sessions] { return m_connections.size() >= sessions; });
    }

    ~FanOutRig()
    {
        m_clients.stop();
        m_server.reset();
        m_engine.reset();
    }

    int sessions() const { return m_sessions; }
    Engine* engine() const { return m_engine.get(); }
    const QList<TcpConnection*>& connections() const { return m_connections; }

    void expect(int framesPerConnection) { m_clients.expect(framesPerConnection); }
    void waitForDeliveries() { m_clients.waitForDeliveries(); }

private:
    int m_sessions;
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    QList<TcpConnection*> m_connections;
    qint64 m_bound = 0;
    bench::FanOutClients m_clients;
};

FanOutRig& rig()
{
    static FanOutRig made(int(bench::sizeFromEnvironment("KORVEL_BENCH_FANOUT_SESSIONS", 500)));
    return made;
}

int messagesPerIteration()
{
    return int(bench::sizeFromEnvironment("KORVEL_BENCH_FANOUT_MESSAGES", 20));
}

void report(benchmark::State& state, qint64 deliveries, qint64 cpu)
{
    state.counters["deliveries_per_s"] = benchmark::Counter(double(deliveries), benchmark::Counter::kIsRate);
    state.counters["cpu_us_per_delivery"] = double(cpu) / double(qMax<qint64>(1, deliveries));
    state.counters["sessions"] = rig().sessions();
}

// A new message by user 1 through the engine: the server's handler fans it out.
void BM_FanOutThroughEngine(benchmark::State& state)
{
    FanOutRig& r = rig();
    TextMessageEngine* messages = r.engine()->textMessageEngine();
    const int count = messagesPerIteration();
    qint64 deliveries = 0;
    qint64 cpu = 0;
    for (auto _ : state) {
        r.expect(count);
        const qint64 before = cpuMicros();
        for (int i = 0; i < count; ++i)
            messages->createTextMessage(1, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                        QStringLiteral("A message for everyone in the room, of an ordinary length."),
                                        TextMessageProperties());
        bench::runEventLoopTurn(); // the storage's batch commit
        r.waitForDeliveries();
        cpu += cpuMicros() - before;
        deliveries += qint64(count) * r.sessions();
    }
    report(state, deliveries, cpu);
}

// The same event's frame handed straight to the same connections' workers.
void BM_FanOutDirectWritesBaseline(benchmark::State& state)
{
    FanOutRig& r = rig();
    const int count = messagesPerIteration();
    const TextMessage message(1, 1, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                              QStringLiteral("A message for everyone in the room, of an ordinary length."),
                              TextMessageProperties(), 1, 1);
    qint64 deliveries = 0;
    qint64 cpu = 0;
    for (auto _ : state) {
        r.expect(count);
        const qint64 before = cpuMicros();
        for (int i = 0; i < count; ++i) {
            const OutgoingMessagePtr outgoing(new OutgoingMessage(new client_server_protocol::TextMessageCreatedEvent(message)));
            for (TcpConnection* connection : r.connections())
                connection->sendOutgoing(outgoing);
        }
        r.waitForDeliveries();
        cpu += cpuMicros() - before;
        deliveries += qint64(count) * r.sessions();
    }
    report(state, deliveries, cpu);
}
}

BENCHMARK(BM_FanOutThroughEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FanOutDirectWritesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
