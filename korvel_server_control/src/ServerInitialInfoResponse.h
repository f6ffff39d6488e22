#pragma once

// Server to control server: the answer to a ServerInitialInfoRequest.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class ServerInitialInfoResponse : public Response
{
public:
    ServerInitialInfoResponse();
    ServerInitialInfoResponse(qint32 requestId, qint64 processId, const QString& workingDirectory, const QString& host, quint16 port);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit ServerInitialInfoResponse(const ArgList& args);

    qint64 processId() const { return m_processId; }
    const QString& workingDirectory() const { return m_workingDirectory; }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }

    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_processId = 0;
    QString m_workingDirectory;
    QString m_host;
    quint16 m_port = 0;
};
}
