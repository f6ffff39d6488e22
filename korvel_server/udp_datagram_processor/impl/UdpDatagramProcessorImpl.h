#pragma once

// The relay itself, on the relay thread: owns the UDP socket, the connection pool and the
// dispatcher; reads every datagram, checks it against its session and sends each accepted audio
// frame to its recipients, each sealed under the recipient's own key. Never waits for the main
// thread.
//
// Reads outside bytes: every datagram is a client's or anyone's.
// Client to server: ArgList [ByteArray session id hash (16), ByteArray IV (16) + AES-256-CTR of
// ArgList [ByteArray session id (32), ByteArray message envelope]]; only type 161 is relayed.
// Server to client: IV (16) + AES-256-CTR of ArgList [ByteArray the recipient's session id,
// ByteArray uncompressed AudioFrameEvent envelope], sent from the local address the frame came to.

#include <QObject>

#include <memory>

class QNetworkDatagram;
class QUdpSocket;

namespace client_server_protocol
{
class TransmitAudioFrameCommand;
}

namespace udp_datagram_processor_impl
{
class UdpConnection;
class UdpConnectionPool;
class UdpDatagramDispatcher;

class UdpDatagramProcessorImpl : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorImpl();
    ~UdpDatagramProcessorImpl() override;

    UdpConnectionPool* pool() const { return m_pool.get(); }
    UdpDatagramDispatcher* dispatcher() const { return m_dispatcher.get(); }

    // Closes the socket, then binds it to every address (IPv4 and IPv6) on `port`, exclusively:
    // no other program may bind it too and take the datagrams. On failure the application ends
    // with exit code 1 on the main thread's next turn; this thread goes on unbound.
    void restartUdpListener(quint16 port);

    void processDatagram(const QNetworkDatagram& datagram);
    void relayAudioFrame(const client_server_protocol::TransmitAudioFrameCommand& command, UdpConnection* sender,
                         const QNetworkDatagram& datagram);

private Q_SLOTS:
    void onReadyRead();
    void onSocketError();

private:
    std::unique_ptr<UdpConnectionPool> m_pool;
    std::unique_ptr<UdpDatagramDispatcher> m_dispatcher;
    QUdpSocket* m_socket;
};
}
