#pragma once

// Server to the call's parties: the call ended, and why. The reason is one signed byte; an
// unknown one arrives as Failed (logged) and never makes the event null.

#include <client_server_protocol/src/CallEndReason.h>
#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class CallEndedEvent : public NetworkMessage
{
public:
    CallEndedEvent();
    CallEndedEvent(const QByteArray& callId, CallEndReason reason);

    const QByteArray& callId() const { return m_callId; }
    CallEndReason reason() const { return m_reason; }

    static CallEndedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_callId;
    CallEndReason m_reason = CallEndReason::Failed;
};

KORVEL_NETWORK_MESSAGE_CLASS(CallEndedEvent)
}
