// One camera frame from one sender fanned out by its request handler to the 50 sessions that
// watch the room it streams to, each over its own loopback TLS connection: the candidates from
// the session pool, the merge walk, each receiver's quality manager cutting the frame and
// numbering the event, and the sends. Baseline in the same run: one prebuilt event of the same
// frame sent to the same 50 connections. Each iteration sends KORVEL_BENCH_SVC_FRAMES (20)
// frames and waits until every client has read them; the receivers' confirmations are made
// between iterations, untimed, so no receiver reaches the 40-frame limit. The clients run in a
// child process (python3, stdlib ssl) that checks the framing. Receivers:
// KORVEL_BENCH_SVC_SESSIONS (50).
#include "BenchSupport.h"
#include "FanOutClients.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace
{
constexpr qint64 kRoomId = 10;
constexpr qint64 kSenderUserId = 1;

SvcVideoFrame cameraFrame(qint32 sequenceNumber)
{
    QList<SvcVideoFrameLayer> layers;
    for (int layer = 0; layer < 3; ++layer)
        layers.append(SvcVideoFrameLayer(QSize(320 << layer, 180 << layer), layer, QByteArray(400 << layer, char('a' + layer))));
    return SvcVideoFrame(sequenceNumber, sequenceNumber == 1, layers, QSize(1280, 720));
}

// The server with its engine, one room of the sender and `receivers` users; each receiver has one
// session bound to one TLS connection of the child and watches the room, the sender's session
// streams to it and has no connection. Made once for the whole run.
class SvcRig
{
public:
    explicit SvcRig(int receivers) : m_receivers(receivers)
    {
        bench::ensureApplicationOutlivesStatics();
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        m_engine = bench::makeRoomEngine(m_dir, kRoomId, kSenderUserId, kSenderUserId + receivers);
        m_server = bench::makeLoopbackServer(m_dir, m_engine.get());
        m_sender = createSession(kSenderUserId);
        m_sender->setUserIntercomSummary(
            UserIntercomSummary(kSenderUserId, IntercomPeers(), IntercomPeers(), IntercomPeers(), IntercomPeers({kRoomId})));

        // Each connection becomes the next receiver's only session, as a login would make it.
        QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                         [this](TcpConnection* connection) {
                             connection->setClientProtocolVersion(21);
                             const qint64 userId = kSenderUserId + 1 + m_connections.size();
                             UserSession* session = createSession(userId);
                             session->setUserIntercomSummary(UserIntercomSummary(
                                 userId, IntercomPeers(), IntercomPeers(), IntercomPeers({kRoomId}), IntercomPeers()));
                             connection->setUserSessionId(session->userSessionId());
                             m_connections.append(connection);
                             m_sessions.append(session);
                         });

        m_clients.start(m_server.get(), m_dir.filePath(QStringLiteral("ca.pem")), receivers, bench::FanOutClients::Check::Framing,
                        [this, receivers] { return m_connections.size() >= receivers; });
    }

    ~SvcRig()
    {
        m_clients.stop();
        m_server.reset();
        m_engine.reset();
    }

    KorvelServer* server() const { return m_server.get(); }
    UserSession* sender() const { return m_sender; }
    const QList<TcpConnection*>& connections() const { return m_connections; }
    int receivers() const { return m_receivers; }

    void expect(int framesPerConnection) { m_clients.expect(framesPerConnection); }
    void waitForDeliveries() { m_clients.waitForDeliveries(); }

    // Confirms every event each receiver's manager has numbered so far (ids run from 1 per manager).
    void confirmAll()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (UserSession* session : m_sessions) {
            SvcVideoQualityManager* manager = session->svcVideoQualityManager();
            while (manager->pendingEventCount() > 0)
                manager->onSvcVideoFrameEventConfirmation(
                    client_server_protocol::SvcVideoFrameEventConfirmationCommand(++m_confirmed[session], now));
        }
    }

private:
    UserSession* createSession(qint64 userId)
    {
        return m_server->userSessionPool()->createUserSession(userId, UserSession::generateUserSessionId(),
                                                              ClientType::LinuxDesktop, QString(), QString(), QByteArray(), false);
    }

    int m_receivers;
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    UserSession* m_sender = nullptr;
    QList<TcpConnection*> m_connections;
    QList<UserSession*> m_sessions;
    QHash<UserSession*, qint64> m_confirmed;
    bench::FanOutClients m_clients;
};

SvcRig& rig()
{
    static SvcRig made(int(bench::sizeFromEnvironment("KORVEL_BENCH_SVC_SESSIONS", 50)));
    return made;
}

int framesPerIteration()
{
    // Below the 40 unconfirmed frames at which a receiver is skipped.
    return int(qMin<qint64>(39, bench::sizeFromEnvironment("KORVEL_BENCH_SVC_FRAMES", 20)));
}

void report(benchmark::State& state, qint64 deliveries)
{
    state.counters["deliveries_per_s"] = benchmark::Counter(double(deliveries), benchmark::Counter::kIsRate);
    state.counters["receivers"] = rig().receivers();
}

// The request handler, as the session factory makes it, fans each frame out.
void BM_SvcFrameFanOutThroughHandler(benchmark::State& state)
{
    SvcRig& r = rig();
    const int count = framesPerIteration();
    qint32 sequence = 0;
    qint64 deliveries = 0;
    for (auto _ : state) {
        r.expect(count);
        for (int i = 0; i < count; ++i) {
            const client_server_protocol::TransmitSvcVideoFrameRequest request(1, cameraFrame(++sequence));
            std::unique_ptr<RequestHandler> handler(network_message_processor_impl::createSessionRequestHandler(
                request, kSenderUserId, r.sender()->userSessionId(), r.server(), QByteArray()));
            std::unique_ptr<client_server_protocol::Response> response(handler->handle());
            benchmark::DoNotOptimize(response.get());
        }
        r.waitForDeliveries();
        state.PauseTiming();
        r.confirmAll();
        state.ResumeTiming();
        deliveries += qint64(count) * r.receivers();
    }
    report(state, deliveries);
}

// One event of the same frame, built once per frame, sent to the same connections.
void BM_SvcPrebuiltEventToConnectionsBaseline(benchmark::State& state)
{
    SvcRig& r = rig();
    const int count = framesPerIteration();
    qint32 sequence = 0;
    qint64 deliveries = 0;
    for (auto _ : state) {
        r.expect(count);
        for (int i = 0; i < count; ++i) {
            ++sequence;
            const client_server_protocol::SvcVideoFrameEvent event(sequence, kSenderUserId, cameraFrame(sequence));
            for (TcpConnection* connection : r.connections())
                connection->sendToClient(event);
        }
        r.waitForDeliveries();
        deliveries += qint64(count) * r.receivers();
    }
    report(state, deliveries);
}
} // namespace

BENCHMARK(BM_SvcFrameFanOutThroughHandler)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SvcPrebuiltEventToConnectionsBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
