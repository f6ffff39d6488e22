#pragma once

// One TLS context for every server socket of a listener. Qt makes each QSslSocket a context of
// its own: an SSL_CTX with the key and certificate loaded again for every handshake, kept for the
// connection's whole life, and with its own session-ticket keys, so no client can resume a
// session on a new connection. The sockets of one listener have the same settings, so the first
// one's context serves them all.
//
// The context is handed over through Qt's private QSslSocket interface (the one Qt's own HTTP
// connections use); without Qt's private headers every socket keeps its own and isAvailable() is
// false. Call on the thread that starts the handshakes.

#include <memory>

class QSslContext;
class QSslSocket;

namespace qtaux_network_impl
{
class SharedTlsContext
{
public:
    static bool isAvailable();

    // Before the server handshake of `socket` starts: it takes the shared context, if there is
    // one yet. After it started: the first socket's context becomes the shared one.
    void beforeHandshake(QSslSocket* socket) const;
    void afterHandshakeStarted(QSslSocket* socket);

private:
    std::shared_ptr<QSslContext> m_context;
};
}
