#pragma once

// Server to the callee's sessions: a call rings in a room. The call id is chosen by the calling
// client and opaque here; the debug text shows it in hexadecimal.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class IncomingCallEvent : public NetworkMessage
{
public:
    IncomingCallEvent();
    IncomingCallEvent(const QByteArray& callId, qint64 roomId, qint64 callerUserId);

    const QByteArray& callId() const { return m_callId; }
    qint64 roomId() const { return m_roomId; }
    qint64 callerUserId() const { return m_callerUserId; }

    static IncomingCallEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
    qint64 m_roomId = 0;
    qint64 m_callerUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(IncomingCallEvent)
}
