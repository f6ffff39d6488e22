#pragma once

// The base of every class whose name ends in "Request": a message with the id by which its
// response names it. A request parsed from a client carries the client's own id (the first
// element of every request's argument list); one the server builds itself takes nextRequestId().

#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class Request : public NetworkMessage
{
public:
    bool isRequest() const override { return true; }
    bool isResponse() const override { return false; }

    int requestId() const { return m_requestId; }

    // A new id, unique in the process until the counter wraps: 1 first, then 2, ..., and after
    // 2147483647 on from -2147483648. Lock-free; any thread.
    static int nextRequestId();

protected:
    // The null request of that type: request id 0.
    explicit Request(NetworkMessageType type);
    Request(NetworkMessageType type, int requestId);

private:
    qint32 m_requestId = 0;
};
}
