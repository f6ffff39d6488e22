#pragma once

// Client to server, forwarded to the sessions of the controlled user that granted remote control:
// one input event, opaque here. The debug text gives its size only.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class RemoteUserInputEvent : public NetworkMessage
{
public:
    RemoteUserInputEvent();
    RemoteUserInputEvent(qint64 roomId, qint64 masterUserId, qint64 slaveUserId, const QByteArray& eventData);

    qint64 roomId() const { return m_roomId; }
    qint64 masterUserId() const { return m_masterUserId; }
    qint64 slaveUserId() const { return m_slaveUserId; }
    const QByteArray& eventData() const { return m_eventData; }

    static RemoteUserInputEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
    qint64 m_masterUserId = -1;
    qint64 m_slaveUserId = -1;
    QByteArray m_eventData;
};

KORVEL_NETWORK_MESSAGE_CLASS(RemoteUserInputEvent)
}
