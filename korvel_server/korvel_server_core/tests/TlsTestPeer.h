#pragma once

// Test peers for the transport: a certificate made by Debian's openssl for 127.0.0.1 and
// localhost, clients that trust exactly it, and the wire form of messages as a client sends them.

#include <client_server_protocol/src/NetworkMessage.h>
#include <qtaux_network/SslCertificate.h>

#include <QByteArray>
#include <QSslSocket>
#include <QStringList>

#include <memory>

struct OpenSslRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs `openssl` with the arguments (blocking) and gives what it printed.
OpenSslRun runOpenSsl(const QStringList& arguments, const QByteArray& input = {}, int timeoutMs = 60000);

// An RSA 2048 self-signed pair in PEM, made in `dir`; with a pass phrase the key is encrypted.
struct PemPair
{
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};
PemPair makePemPair(const QString& dir, const QString& name, const QByteArray& passPhrase = {});
SslCertificate toSslCertificate(const PemPair& pair);

// A client socket for 127.0.0.1 that trusts only `trusted`, bound to `from` when it is given, and
// looks up no system proxy for the bind. Null, with a warning, when it cannot be bound.
std::unique_ptr<QSslSocket> newTlsClientSocket(const QSslCertificate& trusted, const QHostAddress& from = {});

// A TLS client of 127.0.0.1:port that trusts only `trusted`; connected and encrypted, or null.
// Serves this thread's event loop while it waits, where the server side of the handshake runs.
// With `from`, the client's end is bound to that local address (another loopback address).
std::unique_ptr<QSslSocket> connectTlsClient(quint16 port, const QSslCertificate& trusted,
                                             const QHostAddress& from = {});

// DataFrame around the message's envelope, as a client sends it.
QByteArray frameOf(const client_server_protocol::NetworkMessage& message, bool compressed = false);
// A frame's header announcing `dataLength` bytes, with a zero checksum.
QByteArray frameHeaderOf(qint32 dataLength);
// Serves the event loop and reads whole frames from the socket until `count` arrived or the peer
// closed (no clock assertion: a long patience only keeps a broken run from hanging). Gives the
// envelopes.
QList<QByteArray> readEnvelopes(QSslSocket* socket, QByteArray& buffer, int count);

// Serves the event loop until no server socket worker is left, for at most 20 s; false if one is.
// A case that deleted its server calls it before it ends: the workers close on their threads and
// log it, and one still closing would log into the next case, or into Qt Test's logger as it ends.
bool socketWorkersEnded();
