// The processor's main-thread cost per client message (statistics, session gate, expiry refresh,
// permission check, factory, handler start and the hand-over of the answer to the connection),
// for a PingRequest on an unbound connection and a SetIdleStateRequest on a bound one, against
// doing only what the processor ends in: for the ping its handler made and started directly, for
// the idle state the answer it gives sent directly on the same connection. Log output is dropped.
#include "BenchSupport.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <memory>

namespace
{
using client_server_protocol::NetworkMessage;
using client_server_protocol::PingRequest;
using client_server_protocol::Response;
using client_server_protocol::SetIdleStateRequest;

// Critical lines still show: they mean a broken fixture.
void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

// A server over a temporary database with one loopback connection, whose client end discards
// what it reads.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QObject> parent;
    KorvelServer* server = nullptr;
    NetworkMessageProcessor* processor = nullptr;
    QTcpServer listener;
    QList<QTcpSocket*> clients;
    TcpConnection* unbound = nullptr;
    TcpConnection* bound = nullptr;

    Fixture()
    {
        bench::ensureApplicationOutlivesStatics();
        engine.reset(Engine::create(createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr), nullptr),
                                    nullptr));
        parent = std::make_unique<QObject>();
        server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                     dir.filePath(QStringLiteral("attachments")), 1800, 604800),
                                  engine.get(), parent.get());
        processor = new NetworkMessageProcessor(server, parent.get());
        if (!listener.listen(QHostAddress::LocalHost))
            qFatal("no listener");
        unbound = connect();
        bound = connect();
        UserSession* session = server->userSessionPool()->createUserSession(
            1, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(), false);
        bound->setUserSessionId(session->userSessionId());
    }

    TcpConnection* connect()
    {
        auto* socket = new QTcpSocket(parent.get());
        clients << socket;
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        if (!listener.waitForNewConnection(30000) || !socket->waitForConnected(30000))
            qFatal("no loopback connection");
        // The worker moves the socket to its thread, which a socket with a parent cannot follow.
        QTcpSocket* accepted = listener.nextPendingConnection();
        accepted->setParent(nullptr);
        return server->tcpConnectionPool()->createConnection(accepted);
    }

    // Lets the handlers go and the clients read what the workers wrote, until nothing more comes.
    // Each client also pings, as a silent connection is closed after 31500 ms.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static const QByteArray ping = DataFrame(PingRequest(1, 1, 0).toByteArray(false)).toByteArray();
        for (QTcpSocket* socket : std::as_const(clients))
            socket->write(ping);
        for (int quiet = 0; quiet < 2;) {
            QCoreApplication::processEvents();
            bool read = false;
            for (QTcpSocket* socket : std::as_const(clients)) {
                if (socket->waitForReadyRead(1)) {
                    socket->readAll();
                    read = true;
                }
            }
            quiet = read ? 0 : quiet + 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Never deleted: the connections' worker threads live as long as the process.
Fixture& fixture()
{
    static Fixture* made = new Fixture;
    return *made;
}

template <typename Body>
void run(benchmark::State& state, Body body)
{
    Fixture& f = fixture();
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    qint64 n = 0;
    TcpConnectionPool* pool = f.server->tcpConnectionPool();
    if (pool->connectionCount() != 2) {
        qInstallMessageHandler(previous);
        state.SkipWithError("a connection was lost");
        return;
    }
    for (auto _ : state) {
        body(f);
        if (++n % 1024 == 0) {
            state.PauseTiming();
            f.settle();
            state.ResumeTiming();
        }
    }
    f.settle();
    qInstallMessageHandler(previous);
    if (pool->connectionCount() != 2)
        state.SkipWithError("a connection was lost");
    state.SetItemsProcessed(n);
}

void BM_Processor_PingRequest(benchmark::State& state)
{
    const PingRequest request(1, 1000, 5);
    run(state, [&](Fixture& f) { f.processor->onNetworkMessage(request, f.unbound); });
}

void BM_Processor_PingRequest_HandlerDirectly(benchmark::State& state)
{
    const PingRequest request(1, 1000, 5);
    run(state, [&](Fixture& f) {
        RequestHandler* handler =
            network_message_processor_impl::createSessionlessRequestHandler(request, f.server, f.unbound->id());
        QObject::connect(handler, &RequestHandler::responseCreated, f.unbound, &TcpConnection::sendToClientWithDeletion);
        handler->start();
    });
}

void BM_Processor_SetIdleStateRequest(benchmark::State& state)
{
    const SetIdleStateRequest request(1, true);
    run(state, [&](Fixture& f) { f.processor->onNetworkMessage(request, f.bound); });
}

// The answer the processor gives to this request, built and sent without it: the handler, the
// "Unhandled case" event, or the denial's error response, as the permission check and the
// session factory decide (asked once, untimed).
void BM_Processor_SetIdleStateRequest_AnswerDirectly(benchmark::State& state)
{
    using namespace client_server_protocol;
    const SetIdleStateRequest request(1, true);
    Fixture& f = fixture();
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    const Permission permission = f.processor->checkPermission(request, 1);
    qInstallMessageHandler(previous);
    RequestHandler* probe = f.processor->createRequestHandler(request, 1, f.bound->userSessionId());
    const bool hasHandler = probe != nullptr;
    delete probe;
    const QString denial = permission.toString();
    run(state, [&](Fixture& f) {
        if (!permission.isGranted) {
            f.bound->sendToClient(*NetworkMessage::createErrorResponse(request, ResponseError::commonError(denial)));
        } else if (hasHandler) {
            RequestHandler* handler = f.processor->createRequestHandler(request, 1, f.bound->userSessionId());
            QObject::connect(handler, &RequestHandler::responseCreated, f.bound, &TcpConnection::sendToClientWithDeletion);
            handler->start();
        } else {
            f.bound->sendToClient(ServerErrorEvent(QStringLiteral("Unhandled case: 268")));
        }
    });
}
}

BENCHMARK(BM_Processor_PingRequest);
BENCHMARK(BM_Processor_PingRequest_HandlerDirectly);
BENCHMARK(BM_Processor_SetIdleStateRequest);
BENCHMARK(BM_Processor_SetIdleStateRequest_AnswerDirectly);
