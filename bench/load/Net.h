#pragma once

// Many TLS connections per thread: each Worker runs one epoll loop over non-blocking sockets and
// OpenSSL objects, cuts DataFrame frames itself and hands their payloads to the connection. A
// connection lives on one worker and is touched only by its thread; the figures it updates are
// relaxed atomics that the main thread reads for progress lines.

#include <openssl/ssl.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <vector>

namespace load
{
inline int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Worker;

class Conn
{
public:
    virtual ~Conn();

    // Queues the bytes (whole frames) and writes what the socket takes.
    void send(const QByteArray& bytes);
    void close();
    bool isClosed() const { return m_fd < 0; }
    // A client that keeps its TLS session offers it on its next connection (a resumed handshake
    // has no server signature); resumedSession() tells whether the server took it.
    void keepSessionForNextConnection() { m_keepsSession = true; }
    bool resumedSession() const { return m_ssl && SSL_session_reused(m_ssl) == 1; }
    Worker* worker() const { return m_worker; }

protected:
    // The TLS handshake finished.
    virtual void onReady() {}
    // One frame's payload; valid only during the call.
    virtual void onFrame(const char* data, int size) = 0;
    virtual void onClosed() {}
    // Called on every loop turn of the worker while wantsTicks().
    virtual void onTick(int64_t) {}
    bool m_wantsTicks = false;

private:
    friend class Worker;
    void handleEvents(uint32_t events);
    void doHandshake();
    void readAll();
    void flush();
    void cutFrames();
    void watchWritable(bool on);

    Worker* m_worker = nullptr;
    int m_fd = -1;
    SSL* m_ssl = nullptr;
    bool m_connecting = false;
    bool m_tlsDone = false;
    bool m_watchingWritable = false;
    bool m_keepsSession = false;
    SSL_SESSION* m_session = nullptr; // owned; the last connection's, for the next
    std::string m_in;
    size_t m_inPos = 0;
    std::string m_out;
    size_t m_outPos = 0;
};

class Worker
{
public:
    explicit Worker(int index);
    ~Worker();

    // Connects `conn` to the address (from `source` when its port is not 0 or address is set) as
    // a TLS client; on the worker's thread.
    void connectClient(Conn* conn, const sockaddr_in& to, const sockaddr_in* from);
    // Takes an accepted socket as a TLS server; on the worker's thread.
    void acceptServer(Conn* conn, int fd);

    // Runs `task` on the worker's thread at its next loop turn; any thread.
    void post(std::function<void()> task);
    void start(const std::vector<int>& cpus, const char* name = "load-");
    void stop();
    int index() const { return m_index; }

    static SSL_CTX* clientContext();
    static SSL_CTX* serverContext(); // a fresh self-signed key and certificate, made once

private:
    friend class Conn;
    void run();
    void add(Conn* conn, int fd, bool isServer, bool isConnecting);
    void remove(Conn* conn);

    int m_index;
    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    std::vector<Conn*> m_ticking;
};

// The CPUs of a list such as "4-7" or "0,2,4".
std::vector<int> parseCpuList(const std::string& text);
void pinThisThread(const std::vector<int>& cpus);
}
