#pragma once

// The answer to one transmitted camera frame: the server's clock when it handled it. Its argument
// list carries no error; the error of the error-response constructor stays in memory.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class TransmitSvcVideoFrameResponse : public Response
{
public:
    TransmitSvcVideoFrameResponse();
    TransmitSvcVideoFrameResponse(int requestId, const ResponseError& error);
    TransmitSvcVideoFrameResponse(int requestId, qint64 serverUtcTimestampInMillis);

    qint64 serverUtcTimestampInMillis() const { return m_serverUtcTimestampInMillis; }

    static TransmitSvcVideoFrameResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_serverUtcTimestampInMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(TransmitSvcVideoFrameResponse)
}
