#pragma once

// The answer to a PingRequest: the client's timestamp echoed and the server's clock. Its argument
// list carries no error: the request id, then the two times; a parsed one holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class PingResponse : public Response
{
public:
    PingResponse();
    PingResponse(int requestId, qint64 clientTimestampUtcInMillis, qint64 serverTimestampUtcInMillis);
    // Both times 0; the error stays in memory, it is never written.
    PingResponse(int requestId, const ResponseError& error);

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    qint64 serverTimestampUtcInMillis() const { return m_serverTimestampUtcInMillis; }

    // The server time is read only from a list of three or more elements, and is 0 without one.
    static PingResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint64 m_serverTimestampUtcInMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingResponse)
}
