/*
 * Drives many non-blocking TLS connections from one epoll loop per thread. A socket enters through
 * connectClient() or acceptServer(), and add() resets the Conn and registers it. Epoll events then
 * take it through connect and handshake to reading, where decrypted bytes gather in m_in and leave
 * as checked frames through onFrame(). Outgoing bytes wait in m_out until the handshake is done
 * and the socket takes them. Failures end in close(), which calls onClosed() last. Other threads
 * reach a worker by post(), whose tasks run inside the loop.
 */
#include "Net.h"
#include "SelfSignedCertificate.h"

#include <qtaux_core/serialization/DataFrame.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace load
{
namespace
{
// One thread serves many sockets, so a blocking call would stall them all. TCP_NODELAY lets small
// frames leave without waiting for earlier data to be acknowledged.
void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Prints the current errno, so call it directly after the failed call; it ends the whole process.
void fatal(const char* what)
{
    std::fprintf(stderr, "korvel_load: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

SSL_CTX* makeServerContext()
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = selfSignedCertificate(key);
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
    // flush() relies on both modes: SSL_write may take just part of the bytes, and a retry may
    // pass another address, since m_out can be reallocated by a send() between two attempts.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_read_ahead(context, 1);
    SSL_CTX_set_default_read_buffer_len(context, 65536);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}
}

// Does not call onClosed() or leave the worker's tick list, so an open connection may be deleted
// only after its worker has stopped.
Conn::~Conn()
{
    if (m_session)
        SSL_SESSION_free(m_session);
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_fd >= 0)
        ::close(m_fd);
}

// Bytes for a closed connection are dropped; before the handshake is done they only queue. A
// failed write closes the connection, so onClosed() can run inside this call.
void Conn::send(const QByteArray& bytes)
{
    if (m_fd < 0)
        return;
    m_out.append(bytes.constData(), size_t(bytes.size()));
    if (m_tlsDone)
        flush();
}

void Conn::close()
{
    if (m_fd < 0)
        return;
    m_worker->remove(this);
    if (m_keepsSession) {
        // OpenSSL makes the session of a connection freed without its close_notify unresumable.
        // The alert is written at once or not at all: the socket is non-blocking.
        SSL_shutdown(m_ssl);
        // TLS 1.3 tickets come after the handshake; a connection that read none keeps the older.
        SSL_SESSION* session = SSL_get1_session(m_ssl);
        // SSL_get1_session() returned a reference of its own: it either moves into m_session or is
        // freed. A session that cannot be resumed leaves the older one in place.
        if (session && SSL_SESSION_is_resumable(session)) {
            if (m_session)
                SSL_SESSION_free(m_session);
            m_session = session;
        } else if (session) {
            SSL_SESSION_free(session);
        }
    }
    SSL_free(m_ssl);
    m_ssl = nullptr;
    ::close(m_fd);
    m_fd = -1;
    // Last, when the object is fully closed, because the handler may connect the same object
    // again. A second close() returns at the top, so onClosed() runs once per connection.
    onClosed();
}

void Conn::handleEvents(uint32_t events)
{
    if (m_connecting) {
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0 || (events & (EPOLLERR | EPOLLHUP))) {
            close();
            return;
        }
        if (!(events & EPOLLOUT))
            return;
        m_connecting = false;
        // The socket is writable nearly all the time, so level-triggered epoll would wake the loop
        // without pause if EPOLLOUT stayed on.
        watchWritable(false);
    }
    if (!m_tlsDone) {
        doHandshake();
        if (!m_tlsDone)
            return;
    }
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR))
        readAll();
    if (m_fd >= 0 && (events & EPOLLOUT))
        flush();
}

void Conn::doHandshake()
{
    const int result = SSL_do_handshake(m_ssl);
    if (result == 1) {
        // Set before onReady(), so that a send() from the handler is written at once. The handler
        // may also close the connection, hence the checks of m_fd that follow.
        m_tlsDone = true;
        onReady();
        if (m_fd >= 0)
            flush();
        if (m_fd >= 0)
            readAll(); // application data may have come with the last handshake flight
        return;
    }
    const int error = SSL_get_error(m_ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        ERR_clear_error();
        close();
        return;
    }
    watchWritable(error == SSL_ERROR_WANT_WRITE);
}

void Conn::readAll()
{
    // Level-triggered: one socket read per wake-up, then whatever OpenSSL already holds; bytes
    // still in the socket wake the loop again.
    char buffer[65536];
    for (;;) {
        const int got = SSL_read(m_ssl, buffer, sizeof buffer);
        if (got > 0) {
            m_in.append(buffer, size_t(got));
            // With read-ahead OpenSSL may hold bytes already taken from the socket, for which
            // epoll will not wake again. SSL_has_pending() counts undecrypted ones too; if they
            // are only part of a record, the next SSL_read ends the loop with WANT_READ.
            if (SSL_has_pending(m_ssl))
                continue;
            break;
        }
        const int error = SSL_get_error(m_ssl, got);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            break;
        ERR_clear_error();
        // Whole frames received before the stream ended are still delivered.
        cutFrames();
        close();
        return;
    }
    cutFrames();
}

// Takes whole frames off the front of m_in: an 8-byte signature, then length and checksum as
// little-endian 32-bit numbers at offsets 8 and 12, then the payload after the header. An
// incomplete frame stays until more bytes come; a malformed one closes the connection, as the
// stream cannot be trusted to be in step.
void Conn::cutFrames()
{
    static const QByteArray& signature = DataFrame::signature();
    while (m_fd >= 0 && m_in.size() - m_inPos >= size_t(DataFrame::HeaderSize)) {
        const char* head = m_in.data() + m_inPos;
        if (std::memcmp(head, signature.constData(), 8) != 0) {
            std::fprintf(stderr, "korvel_load: the peer's stream lost its frame signature\n");
            close();
            return;
        }
        const qint32 length = qFromLittleEndian<qint32>(head + 8);
        const qint32 checksum = qFromLittleEndian<qint32>(head + 12);
        if (length < 0 || length > DataFrame::MaxDataLength) {
            close();
            return;
        }
        if (m_in.size() - m_inPos < size_t(DataFrame::HeaderSize) + size_t(length))
            break;
        const char* data = head + DataFrame::HeaderSize;
        if (DataFrame::checksum(data, length) != checksum) {
            std::fprintf(stderr, "korvel_load: frame with a wrong checksum\n");
            close();
            return;
        }
        // Moved before onFrame(), because the handler may close and reconnect, and add() then
        // resets buffer and position; adding the length afterwards would put the position beyond
        // the empty buffer.
        m_inPos += size_t(DataFrame::HeaderSize) + size_t(length);
        onFrame(data, length);
    }
    if (m_inPos == m_in.size()) {
        m_in.clear();
        m_inPos = 0;
    } else if (m_inPos > 65536) {
        m_in.erase(0, m_inPos);
        m_inPos = 0;
    }
}

// Writes from m_outPos on: if SSL_write takes 1000 of 3000 bytes, the next call offers the other
// 2000. When the socket is full, the rest stays queued and EPOLLOUT calls this again; once all is
// written, EPOLLOUT is switched off.
void Conn::flush()
{
    while (m_fd >= 0 && m_outPos < m_out.size()) {
        const int wrote = SSL_write(m_ssl, m_out.data() + m_outPos, int(std::min<size_t>(m_out.size() - m_outPos, 1 << 20)));
        if (wrote > 0) {
            m_outPos += size_t(wrote);
            continue;
        }
        const int error = SSL_get_error(m_ssl, wrote);
        if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
            watchWritable(true);
            return;
        }
        ERR_clear_error();
        close();
        return;
    }
    m_out.clear();
    m_outPos = 0;
    if (m_fd >= 0)
        watchWritable(false);
}

// m_watchingWritable mirrors what epoll has registered, which saves a system call when nothing
// changes.
void Conn::watchWritable(bool on)
{
    if (on == m_watchingWritable)
        return;
    m_watchingWritable = on;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (on ? uint32_t(EPOLLOUT) : 0u);
    event.data.ptr = this;
    epoll_ctl(m_worker->m_epoll, EPOLL_CTL_MOD, m_fd, &event);
}

Worker::Worker(int index) : m_index(index)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    // A null pointer marks the wake-up descriptor; sockets carry their Conn.
    event.data.ptr = nullptr;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
}

Worker::~Worker()
{
    stop();
    ::close(m_epoll);
    ::close(m_wake);
}

SSL_CTX* Worker::clientContext()
{
    // The load runs against a server on this machine, often with a certificate it made itself a
    // moment ago: there is no trust anchor to check, and the figures are about the message path.
    static SSL_CTX* context = [] {
        SSL_CTX* made = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(made, SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_mode(made, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        // Whole socket reads instead of a header and a body per record: half the system calls.
        SSL_CTX_set_read_ahead(made, 1);
        SSL_CTX_set_default_read_buffer_len(made, 65536);
        return made;
    }();
    return context;
}

SSL_CTX* Worker::serverContext()
{
    // Initialized once even if several workers come here together, and shared by all of them.
    static SSL_CTX* context = makeServerContext();
    return context;
}

void Worker::connectClient(Conn* conn, const sockaddr_in& to, const sockaddr_in* from)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fatal("socket");
    setNonBlocking(fd);
    if (from) {
        const int one = 1;
        // Leaves the choice of port to connect(), so that many connections to different
        // destinations can share one source port.
        setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        if (bind(fd, reinterpret_cast<const sockaddr*>(from), sizeof *from) != 0)
            fatal("bind");
    }
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (result != 0 && errno != EINPROGRESS) {
        ::close(fd);
        // The socket never reached add(), so the worker is set here for a handler that asks for
        // worker().
        conn->m_worker = this;
        conn->onClosed();
        return;
    }
    add(conn, fd, false, result != 0);
}

void Worker::acceptServer(Conn* conn, int fd)
{
    setNonBlocking(fd);
    add(conn, fd, true, false);
}

void Worker::add(Conn* conn, int fd, bool isServer, bool isConnecting)
{
    conn->m_worker = this;
    conn->m_fd = fd;
    conn->m_connecting = isConnecting;
    conn->m_tlsDone = false;
    conn->m_in.clear();
    conn->m_inPos = 0;
    conn->m_out.clear();
    conn->m_outPos = 0;
    conn->m_ssl = SSL_new(isServer ? serverContext() : clientContext());
    SSL_set_fd(conn->m_ssl, fd);
    if (isServer)
        SSL_set_accept_state(conn->m_ssl);
    else
        SSL_set_connect_state(conn->m_ssl);
    if (!isServer && conn->m_session)
        SSL_set_session(conn->m_ssl, conn->m_session);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (isConnecting ? uint32_t(EPOLLOUT) : 0u);
    conn->m_watchingWritable = isConnecting;
    event.data.ptr = conn;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    // m_wantsTicks is read here and in remove(), so it must be set before connecting and keep its
    // value until the connection is closed.
    if (conn->m_wantsTicks)
        m_ticking.push_back(conn);
    // Comes after the registration, because the handshake may change the watched events or close
    // the connection.
    if (!isConnecting)
        conn->doHandshake();
}

void Worker::remove(Conn* conn)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, conn->m_fd, nullptr);
    if (conn->m_wantsTicks)
        std::erase(m_ticking, conn);
}

void Worker::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Written after the task is queued, so the woken loop finds it. The eventfd adds up: three
    // posts may cause one wake-up that runs all three tasks.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t wrote = write(m_wake, &one, sizeof one);
}

void Worker::start(const std::vector<int>& cpus, const char* name)
{
    m_thread = std::thread([this, cpus, name] {
        pthread_setname_np(pthread_self(), (std::string(name) + std::to_string(m_index)).c_str());
        if (!cpus.empty())
            pinThisThread(cpus);
        run();
    });
}

// Does nothing if the thread was never started or is already joined, so the destructor may repeat
// it. It must not be called on the worker's own thread, which cannot join itself.
void Worker::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    post([] {});
    m_thread.join();
}

void Worker::run()
{
    epoll_event events[512];
    while (!m_stop.load(std::memory_order_relaxed)) {
        // Ticking connections need a turn about every millisecond; without them, 100 ms is enough,
        // as posts wake the loop.
        const int count = epoll_wait(m_epoll, events, 512, m_ticking.empty() ? 100 : 1);
        for (int i = 0; i < count; ++i) {
            auto* conn = static_cast<Conn*>(events[i].data.ptr);
            if (!conn) {
                uint64_t value;
                [[maybe_unused]] const ssize_t got = read(m_wake, &value, sizeof value);
                std::vector<std::function<void()>> tasks;
                {
                    std::lock_guard lock(m_mutex);
                    tasks.swap(m_tasks);
                }
                // Run without the lock, so a task may itself call post(); the new task waits for a
                // later wake-up.
                for (auto& task : tasks)
                    task();
                continue;
            }
            // An earlier event or task of this batch may have closed the connection, so its object
            // must outlive the batch.
            if (conn->m_fd >= 0)
                conn->handleEvents(events[i].events);
        }
        if (!m_ticking.empty()) {
            const int64_t now = nowNs();
            // A copy, because onTick() may close connections and so change m_ticking. One closed
            // earlier in the pass still gets its call.
            const std::vector<Conn*> ticking = m_ticking;
            for (Conn* conn : ticking)
                conn->onTick(now);
        }
    }
}

// "4-7,9" gives 4, 5, 6, 7, 9. Empty parts are skipped, and a reversed range such as "7-4" adds
// nothing.
std::vector<int> parseCpuList(const std::string& text)
{
    std::vector<int> cpus;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        const size_t dash = part.find('-');
        if (part.empty())
            continue;
        const int first = std::atoi(part.substr(0, dash).c_str());
        const int last = dash == std::string::npos ? first : std::atoi(part.substr(dash + 1).c_str());
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.push_back(cpu);
    }
    return cpus;
}

void pinThisThread(const std::vector<int>& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}
}
