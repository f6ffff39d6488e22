#pragma once

// Control server to server: the answer to a ping, with the ping's send time.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class PingResponse : public Response
{
public:
    PingResponse();
    PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit PingResponse(const ArgList& args);

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }

    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcMillis = 0;
};
}
