#pragma once

// Holds one accepted socket until its first bytes tell HTTP from the binary protocol, then hands
// it on: to KorvelServer::httpRequest, or to the connection pool as a binary client. The bytes are
// only peeked (for TLS: the decrypted bytes after the handshake), so the side that takes the
// socket over reads them all. A socket that gives nothing to classify within the give-up interval
// from its accept, a stalled handshake included, or that disconnects first, is closed.
// The hand-off happens on the event-loop turn after the receiver, with its timers and its
// connections to the socket, is gone. Main thread only; the receiver deletes itself.

#include <QObject>
#include <QPointer>

class GreenTimer;
class KorvelServer;
class QTcpSocket;

class TcpSocketReceiver : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the socket until the hand-off.
    TcpSocketReceiver(QTcpSocket* socket, KorvelServer* server);
    ~TcpSocketReceiver() override;

private Q_SLOTS:
    void detectSocketType();

private:
    QTcpSocket* m_tcpSocket;
    // Receivers are not children of the server, which may go first.
    QPointer<KorvelServer> m_server;
};
