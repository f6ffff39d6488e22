#pragma once

// Server to the call's parties: the callee accepted the call.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class CallAcceptedEvent : public NetworkMessage
{
public:
    CallAcceptedEvent();
    explicit CallAcceptedEvent(const QByteArray& callId);

    const QByteArray& callId() const { return m_callId; }

    static CallAcceptedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
};

KORVEL_NETWORK_MESSAGE_CLASS(CallAcceptedEvent)
}
