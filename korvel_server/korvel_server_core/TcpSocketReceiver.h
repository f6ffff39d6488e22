#pragma once

// Holds one accepted socket until its first bytes tell HTTP from the binary protocol, then hands
// it on through its SocketHandOff (the server's: to its httpRequest signal, or to the connection
// pool as a binary client). The bytes are only peeked (for TLS: the decrypted bytes after the
// handshake), so the side that takes the socket over reads them all. A socket that gives nothing
// to classify within the give-up interval from its accept, a stalled handshake included, or that
// disconnects first, is closed.
//
// Thread: the receiver lives on its socket's thread. receive() puts a new socket on one of the
// handshake threads, so the TLS handshake (the key exchange and the signature of the server's
// key, milliseconds each) never holds the main thread; on the main thread a receiver may be made
// directly. At the decision the socket moves to the main thread and the hand-off runs there,
// in a later event-loop turn, after the receiver has let the socket go. The receiver deletes
// itself.

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>

class GreenTimer;
class QTcpSocket;

// Where a classified socket goes, on the main thread: take owns it from then on. Once the guard
// is gone (the server went first), the socket is deleted instead.
struct SocketHandOff
{
    QPointer<QObject> guard;
    std::function<void(QTcpSocket* socket, bool isHttp)> take;
};

// What hands out its SocketHandOff (the server): a receiver may be given that instead.
template <typename T>
concept SocketHandOffSource = requires(T* source) {
    { source->socketHandOff() } -> std::convertible_to<SocketHandOff>;
};

class TcpSocketReceiver : public QObject
{
    Q_OBJECT

public:
    // What the socket reads ahead of the hand-off: one TLS record's plain text.
    static constexpr qint64 DetectionReadBufferSize = 16 * 1024;

    // Takes ownership of the socket until the hand-off; call it on the socket's thread. The
    // hand-off's guard is made on the main thread.
    TcpSocketReceiver(QTcpSocket* socket, const SocketHandOff& handOff);
    template <SocketHandOffSource Source>
    TcpSocketReceiver(QTcpSocket* socket, Source* source) : TcpSocketReceiver(socket, source->socketHandOff())
    {
    }
    ~TcpSocketReceiver() override;

    // Main thread: moves the parentless socket to a handshake thread (made with the first call,
    // one per two ideal threads, kept until the application object ends) and makes its receiver
    // there.
    static void receive(QTcpSocket* socket, const SocketHandOff& handOff);
    template <SocketHandOffSource Source>
    static void receive(QTcpSocket* socket, Source* source)
    {
        receive(socket, source->socketHandOff());
    }

private Q_SLOTS:
    void detectSocketType();

private:
    QTcpSocket* m_tcpSocket;
    // Receivers are not children of the server, which may go first; used on the main thread only.
    SocketHandOff m_handOff;
};
