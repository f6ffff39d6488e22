#pragma once

// The trivial TLS peer of the self-check: it answers handshake and login at once and turns every
// CreateTextMessageRequest into one TextMessageCreatedEvent to every connection, built once and
// written as the same bytes. It costs far less per delivery than the real server, so a run against
// it shows what the load tool itself sustains on its own CPUs.

#include <cstdint>
#include <vector>

namespace load
{
class EchoServer
{
public:
    // Listens on 127.0.0.1 (a free port) with `threads` workers pinned to `cpus`.
    EchoServer(int threads, const std::vector<int>& cpus);
    ~EchoServer();
    uint16_t port() const { return m_port; }
    uint64_t deliveriesWritten() const;
    uint64_t messagesCreated() const;

    struct Impl;

private:
    Impl* m_impl;
    uint16_t m_port = 0;
};
}
