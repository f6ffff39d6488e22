/*
 * Serves TLS clients on loopback with a set of epoll workers and fans every created message out to
 * all connections. An acceptor thread deals new sockets to the workers in turn, and each socket
 * then lives in an EchoConn on its worker's thread. A frame read there is answered on the same
 * connection, while a created message is also posted as one ready frame to every worker. Teardown
 * ends the acceptor first, then the workers, then deletes the connections.
 */
#include "EchoServer.h"

#include "Net.h"
#include "Wire.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <persistent_data_entities/TextMessage.h>

#include <arpa/inet.h>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace client_server_protocol;

namespace load
{
namespace
{
class EchoConn;
}

struct EchoServer::Impl
{
    std::vector<std::unique_ptr<Worker>> workers;
    // Each worker's connections, touched only by that worker.
    std::vector<std::vector<EchoConn*>> connections;
    // One slot per worker, sized in the constructor because a vector of atomics cannot grow: they
    // neither copy nor move.
    std::vector<std::atomic<uint64_t>> written;
    std::atomic<int64_t> nextId{1};
    std::atomic<uint64_t> created{0};
    int listener = -1;
    std::thread acceptor;
    std::atomic<bool> stop{false};

    explicit Impl(size_t threads) : connections(threads), written(threads) {}
    void broadcast(const QByteArray& frame);
};

namespace
{
class EchoConn : public Conn
{
public:
    explicit EchoConn(EchoServer::Impl* server) : m_server(server) {}

protected:
    void onFrame(const char* data, int size) override
    {
        const quint16 type = envelopeType(data, size);
        if (type == NetworkMessageType::CreateTextMessageRequest) {
            const auto message = parse(data, size);
            const auto* request = dynamic_cast<const CreateTextMessageRequest*>(message.get());
            if (!request)
                return;
            const qint64 id = m_server->nextId.fetch_add(1);
            m_server->created.fetch_add(1, std::memory_order_relaxed);
            // The response is sent directly, while the event reaches this connection through a
            // task that runs later, so a sender learns the new id before it sees its own
            // TextMessageCreatedEvent.
            send(frameOf(CreateTextMessageResponse(request->requestId(), id)));
            const TextMessage textMessage(id, 1, request->roomId(), 0, request->textMessageType(),
                                          request->textMarkupType(), request->text(), TextMessageProperties(), 0, 0);
            m_server->broadcast(frameOf(TextMessageCreatedEvent(textMessage)));
            return;
        }
        const auto message = parse(data, size);
        if (!message || !message->isRequest())
            return;
        const int requestId = static_cast<const Request*>(message.get())->requestId();
        if (type == NetworkMessageType::HandshakeRequest)
            send(frameOf(HandshakeResponse(requestId, ResponseError(), 21, 21, HostPort(), QByteArray(), {})));
        else if (type == NetworkMessageType::LoginRequest)
            send(frameOf(LoginResponse(requestId, LoginResponseStatus::Success, QByteArray(32, 'x'), 1, false)));
    }

private:
    EchoServer::Impl* m_server;
};
}
}

// Kept out of the class body above so that EchoConn sees a complete Impl.
namespace load
{
// Posts the sending instead of doing it here, because a connection may be touched only by its own
// worker's thread. The captured QByteArray is implicitly shared: with 4 workers and 1000
// connections the frame is serialized once and 4 tasks are posted.
void EchoServer::Impl::broadcast(const QByteArray& frame)
{
    for (size_t i = 0; i < workers.size(); ++i) {
        workers[i]->post([this, i, frame] {
            for (EchoConn* conn : connections[i]) {
                // Closed connections stay in the list until the server is destroyed, so they are
                // skipped here.
                if (!conn->isClosed()) {
                    conn->send(frame);
                    written[i].fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }
}

EchoServer::EchoServer(int threads, const std::vector<int>& cpus) : m_impl(new Impl(size_t(threads)))
{
    for (int i = 0; i < threads; ++i) {
        m_impl->workers.push_back(std::make_unique<Worker>(i));
        m_impl->workers.back()->start(cpus, "echo-");
    }
    m_impl->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_impl->listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_impl->listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_impl->listener, 4096);
    socklen_t length = sizeof address;
    getsockname(m_impl->listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_impl->acceptor = std::thread([impl = m_impl, cpus] {
        pinThisThread(cpus);
        size_t next = 0;
        while (!impl->stop) {
            const int fd = accept4(impl->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // With 4 workers, sockets 0 to 3 go to workers 0 to 3 and socket 4 to worker 0 again.
            const size_t index = next++ % impl->workers.size();
            impl->workers[index]->post([impl, index, fd] {
                auto* conn = new EchoConn(impl);
                // Listed before its handshake is done: send() queues a broadcast that comes
                // meanwhile, and the finished handshake flushes it.
                impl->connections[index].push_back(conn);
                impl->workers[index]->acceptServer(conn, fd);
            });
        }
    });
}

EchoServer::~EchoServer()
{
    m_impl->stop = true;
    // Shutting the listener down wakes the blocking accept4(); the flag is set first so that the
    // woken loop ends.
    shutdown(m_impl->listener, SHUT_RDWR);
    m_impl->acceptor.join();
    ::close(m_impl->listener);
    // stop() joins the worker's thread, so after this loop nothing else touches the connections
    // and they can be deleted here.
    for (auto& worker : m_impl->workers)
        worker->stop();
    for (auto& list : m_impl->connections) {
        for (EchoConn* conn : list)
            delete conn;
    }
    delete m_impl;
}

uint64_t EchoServer::messagesCreated() const
{
    return m_impl->created.load();
}

// Reads the counters one after another, so while workers run the sum is no snapshot of a single
// instant.
uint64_t EchoServer::deliveriesWritten() const
{
    uint64_t sum = 0;
    for (const auto& count : m_impl->written)
        sum += count.load();
    return sum;
}
}
