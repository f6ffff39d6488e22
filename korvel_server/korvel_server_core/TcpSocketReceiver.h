#pragma once

// Holds one accepted socket until its first bytes tell HTTP from the binary protocol, then hands
// it on: to KorvelServer::httpRequest, or to the connection pool as a binary client. The bytes are
// only peeked (for TLS: the decrypted bytes after the handshake), so the side that takes the
// socket over reads them all. A socket that gives nothing to classify within the give-up interval
// from its accept, a stalled handshake included, or that disconnects first, is closed.
//
// Thread: the receiver lives on its socket's thread. receive() puts a new socket on one of the
// handshake threads, so the TLS handshake (the key exchange and the signature of the server's
// key, milliseconds each) never holds the main thread; on the main thread a receiver may be made
// directly. At the decision the socket moves to the server's thread and the hand-off runs there,
// in a later event-loop turn, after the receiver has let the socket go. The receiver deletes
// itself.

#include <QObject>
#include <QPointer>

class GreenTimer;
class KorvelServer;
class QTcpSocket;

class TcpSocketReceiver : public QObject
{
    Q_OBJECT

public:
    // What the socket reads ahead of the hand-off: one TLS record's plain text.
    static constexpr qint64 DetectionReadBufferSize = 16 * 1024;

    // Takes ownership of the socket until the hand-off; call it on the socket's thread. The
    // server's guard is made on the main thread (where a raw pointer converts to it).
    TcpSocketReceiver(QTcpSocket* socket, const QPointer<KorvelServer>& server);
    ~TcpSocketReceiver() override;

    // Main thread: moves the parentless socket to a handshake thread (made with the first call,
    // one per two ideal threads, kept until the application object ends) and makes its receiver
    // there.
    static void receive(QTcpSocket* socket, KorvelServer* server);

private Q_SLOTS:
    void detectSocketType();

private:
    QTcpSocket* m_tcpSocket;
    // Receivers are not children of the server, which may go first; read on the main thread only.
    QPointer<KorvelServer> m_server;
};
