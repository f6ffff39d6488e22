// The UDP relay on loopback: audio datagrams (160-byte frames) from one sender to 1, 10 and 50
// receivers, counted at the receivers, against a plain QUdpSocket thread that sends each datagram
// it reads straight back out to the same receivers. At most kWindow datagrams per receiver are in
// flight, so neither side overflows the socket buffers; a datagram still missing 200 ms after
// the last arrival is counted as lost.
#include "BenchSupport.h"

#include <udp_datagram_processor/UdpDatagramProcessor.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/UserSessionIdHash.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <qtaux_core/prime/RandomUtil.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_network/AesCrypt.h>

#include <benchmark/benchmark.h>

#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kWindow = 8;

// A plain datagram socket on 127.0.0.1, below Qt, so that the client side costs the same for
// both servers.
class LoopbackSocket
{
public:
    LoopbackSocket()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = 4 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("Cannot bind a loopback socket");
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { ::close(m_fd); }
    Q_DISABLE_COPY_MOVE(LoopbackSocket)

    quint16 port() const { return m_port; }
    int fd() const { return m_fd; }

    void sendTo(quint16 port, const QByteArray& datagram) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    }

    // Reads every datagram waiting; returns how many there were.
    int drain() const
    {
        char buffer[2048];
        int count = 0;
        while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
            ++count;
        return count;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// The baseline: one thread, one QUdpSocket, each datagram written back out to every receiver.
class EchoThread : public QThread
{
public:
    explicit EchoThread(const std::vector<quint16>& targets) : m_targets(targets)
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_port = m_socket.localPort();
        m_socket.moveToThread(this);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QByteArray data = m_socket.receiveDatagram().data();
                for (quint16 target : m_targets)
                    m_socket.writeDatagram(data, QHostAddress(QHostAddress::LocalHost), target);
            }
        });
        start();
    }
    ~EchoThread() override
    {
        quit();
        wait();
    }
    quint16 port() const { return m_port; }

private:
    std::vector<quint16> m_targets;
    QUdpSocket m_socket;
    quint16 m_port = 0;
};

struct Session
{
    qint64 userId;
    QByteArray id = RandomUtil::randomBytes(32);
    QByteArray key = AesCrypt::generateCryptKey();

    QByteArray datagram(const client_server_protocol::NetworkMessage& message) const
    {
        static AesCrypt cipher;
        ArgList inner;
        inner.append(id);
        inner.append(message.toByteArray(false));
        ArgList outer;
        outer.append(client_server_protocol::userSessionIdHash(id));
        outer.append(cipher.encrypt(inner.toByteArray(), key));
        return outer.toByteArray();
    }
};

// Sends `datagrams` in turn to `port` while the receivers count what arrives.
void relayLoop(benchmark::State& state, const LoopbackSocket& sender, quint16 port, const QList<QByteArray>& datagrams,
               const std::vector<std::unique_ptr<LoopbackSocket>>& receivers)
{
    const qint64 perDatagram = qint64(receivers.size());
    std::vector<pollfd> polls;
    for (const auto& receiver : receivers)
        polls.push_back({receiver->fd(), POLLIN, 0});
    qint64 sent = 0;
    qint64 received = 0;
    qint64 lost = 0;
    auto collect = [&](qint64 allowedInFlight) {
        while (sent * perDatagram - received - lost > allowedInFlight) {
            if (::poll(polls.data(), polls.size(), 200) <= 0) {
                lost = sent * perDatagram - received;
                break;
            }
            for (const auto& receiver : receivers)
                received += receiver->drain();
        }
    };
    for (auto _ : state) {
        sender.sendTo(port, datagrams.at(sent % datagrams.size()));
        ++sent;
        collect((kWindow - 1) * perDatagram);
    }
    collect(0);
    state.SetItemsProcessed(received);
    state.counters["lost"] = double(lost);
}

void BM_UdpRelay(benchmark::State& state)
{
    bench::ensureApplication();
    const int receiverCount = int(state.range(0));
    UdpDatagramProcessor processor(nullptr);
    // A port that was free a moment ago.
    quint16 relayPort = 0;
    {
        QUdpSocket free;
        free.bind(QHostAddress::Any, 0, QAbstractSocket::DontShareAddress);
        relayPort = free.localPort();
    }
    processor.restartUdpListener(relayPort);

    Session sender{1};
    QList<UserToRoomRelation> relations{UserToRoomRelation(1, 1, {})};
    std::vector<Session> sessions;
    for (int i = 0; i < receiverCount; ++i) {
        sessions.push_back(Session{qint64(i + 2)});
        relations.append(UserToRoomRelation(i + 2, 1, {}));
    }
    processor.setUserToRoomRelations(UserToRoomRelationSet(relations));
    for (const Session& session : sessions) {
        processor.createUdpConnection(session.userId, session.id,
                                      client_server_protocol::userSessionIdHash(session.id));
        processor.setUdpCryptKey(session.id, session.key);
        processor.setUserIntercomSummary(session.id,
                                         UserIntercomSummary(session.userId, IntercomPeers({1}), {}, {}, {}));
    }
    processor.createUdpConnection(1, sender.id, client_server_protocol::userSessionIdHash(sender.id));
    processor.setUdpCryptKey(sender.id, sender.key);
    processor.setUserIntercomSummary(sender.id, UserIntercomSummary(1, {}, IntercomPeers({1}), {}, {}));
    processor.waitForPostedCalls();

    LoopbackSocket senderSocket;
    std::vector<std::unique_ptr<LoopbackSocket>> receivers;
    for (const Session& session : sessions) {
        receivers.push_back(std::make_unique<LoopbackSocket>());
        receivers.back()->sendTo(relayPort, session.datagram(client_server_protocol::PingRequest(1, 0, 0)));
    }
    // More distinct datagrams than the relay's replay window remembers, used in turn.
    QList<QByteArray> datagrams;
    for (int i = 0; i < 2048; ++i)
        datagrams.append(sender.datagram(client_server_protocol::TransmitAudioFrameCommand(QByteArray(160, char(i)))));
    // Every receiver has been heard once the first frame reaches them all.
    senderSocket.sendTo(relayPort, sender.datagram(client_server_protocol::TransmitAudioFrameCommand("warm-up")));
    for (const auto& receiver : receivers) {
        pollfd poll{receiver->fd(), POLLIN, 0};
        if (::poll(&poll, 1, 5000) != 1 || receiver->drain() != 1)
            qFatal("The relay does not reach a receiver");
    }
    relayLoop(state, senderSocket, relayPort, datagrams, receivers);
}
BENCHMARK(BM_UdpRelay)->Arg(1)->Arg(10)->Arg(50)->UseRealTime();

void BM_UdpRelay_PlainQUdpSocketEcho(benchmark::State& state)
{
    bench::ensureApplication();
    std::vector<std::unique_ptr<LoopbackSocket>> receivers;
    std::vector<quint16> ports;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<LoopbackSocket>());
        ports.push_back(receivers.back()->port());
    }
    EchoThread echo(ports);
    LoopbackSocket senderSocket;
    // The same bytes a sender would give the relay.
    Session sender{1};
    QList<QByteArray> datagrams;
    for (int i = 0; i < 2048; ++i)
        datagrams.append(sender.datagram(client_server_protocol::TransmitAudioFrameCommand(QByteArray(160, char(i)))));
    relayLoop(state, senderSocket, echo.port(), datagrams, receivers);
}
BENCHMARK(BM_UdpRelay_PlainQUdpSocketEcho)->Arg(1)->Arg(10)->Arg(50)->UseRealTime();
}
