// korvel_tls_floor: what OpenSSL alone keeps for each idle server-side TLS connection, the floor
// under the server's memory per session (bench/README.md). It opens N connections over socket
// pairs in one process, each a full TLS handshake plus one small record each way, frees the client
// ends and reports the heap still in use per server connection. The server ends use the socket
// itself (no memory BIOs) and SSL_MODE_RELEASE_BUFFERS, so nothing here is spent on buffers.
//
//   korvel_tls_floor [connections] [rsa4096|ec]

#include <SelfSignedCertificate.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

EVP_PKEY* makeKey(const std::string& kind)
{
    if (kind == "ec")
        return EVP_EC_gen("P-256");
    return EVP_RSA_gen(4096);
}

// Both ends are non-blocking on one thread, so each is stepped until neither has more to do.
bool handshake(SSL* server, SSL* client)
{
    bool serverDone = false;
    bool clientDone = false;
    for (int step = 0; step < 100 && !(serverDone && clientDone); ++step) {
        clientDone = clientDone || SSL_do_handshake(client) == 1;
        serverDone = serverDone || SSL_do_handshake(server) == 1;
    }
    return serverDone && clientDone;
}

// One small record each way, as a login's first ping and its answer; the client also takes the
// server's session tickets on the way.
bool exchange(SSL* from, SSL* to)
{
    char buffer[256];
    if (SSL_write(from, "ping", 4) != 4)
        return false;
    for (int step = 0; step < 10; ++step) {
        if (SSL_read(to, buffer, sizeof buffer) > 0)
            return true;
        SSL_read(from, buffer, sizeof buffer);
    }
    return false;
}

SSL* openServerConnection(SSL_CTX* serverContext, SSL_CTX* clientContext)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return nullptr;
    for (int end : ends)
        fcntl(end, F_SETFL, O_NONBLOCK);
    SSL* server = SSL_new(serverContext);
    SSL_set_fd(server, ends[0]);
    SSL_set_accept_state(server);
    SSL* client = SSL_new(clientContext);
    SSL_set_fd(client, ends[1]);
    SSL_set_connect_state(client);
    const bool isOpen = handshake(server, client) && exchange(client, server) && exchange(server, client);
    SSL_free(client);
    close(ends[1]);
    if (isOpen)
        return server;
    SSL_free(server);
    close(ends[0]);
    return nullptr;
}
}

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string kind = argc > 2 ? argv[2] : "rsa4096";
    if (count < 1 || (kind != "rsa4096" && kind != "ec")) {
        std::fprintf(stderr, "usage: korvel_tls_floor [connections] [rsa4096|ec]\n");
        return 2;
    }
    EVP_PKEY* key = makeKey(kind);
    X509* certificate = key ? load::selfSignedCertificate(key) : nullptr;
    SSL_CTX* serverContext = SSL_CTX_new(TLS_server_method());
    SSL_CTX* clientContext = SSL_CTX_new(TLS_client_method());
    if (!certificate || SSL_CTX_use_certificate(serverContext, certificate) != 1
        || SSL_CTX_use_PrivateKey(serverContext, key) != 1) {
        ERR_print_errors_fp(stderr);
        return 1;
    }
    SSL_CTX_set_mode(serverContext, SSL_MODE_RELEASE_BUFFERS);

    std::vector<SSL*> servers;
    servers.reserve(size_t(count) + 1);
    // The first connection fills OpenSSL's process-wide caches (providers, method tables).
    servers.push_back(openServerConnection(serverContext, clientContext));
    const size_t before = heapInUse();
    for (int i = 0; i < count; ++i) {
        SSL* server = openServerConnection(serverContext, clientContext);
        if (!server) {
            std::fprintf(stderr, "connection %d: handshake failed\n", i);
            ERR_print_errors_fp(stderr);
            return 1;
        }
        servers.push_back(server);
    }
    const size_t after = heapInUse();
    std::printf("{\"connections\": %d, \"key\": \"%s\", \"openssl\": \"%s\", \"heap_bytes_per_connection\": %.0f}\n",
                count, kind.c_str(), OpenSSL_version(OPENSSL_VERSION), double(after - before) / count);
    return 0;
}
