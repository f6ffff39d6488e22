#pragma once

// Server to control server, on each connection and every 30 s: the send time and the server's
// process id. The debug text leaves the process id out.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class PingRequest : public Request
{
public:
    PingRequest();
    PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit PingRequest(const ArgList& args);

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }
    qint64 processId() const { return m_processId; }

    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcMillis = 0;
    qint64 m_processId = 0;
};
}
