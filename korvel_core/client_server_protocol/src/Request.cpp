#include "Request.h"

#include <atomic>

namespace client_server_protocol
{
Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
{
}

Request::Request(NetworkMessageType type, int requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

int Request::nextRequestId()
{
    // Signed atomic arithmetic wraps in two's complement, which is the counter's overflow rule.
    static std::atomic<qint32> counter{1};
    static_assert(std::atomic<qint32>::is_always_lock_free);
    return counter.fetch_add(1, std::memory_order_relaxed);
}
}
