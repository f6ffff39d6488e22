#pragma once

// Server to administrators' connections: the SMTP server options, whole. The constructor empties
// the SMTP password, so no sender can leak it. Bytes that are no record give an event that is not
// null carrying a null record.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/SmtpServerOptions.h>

namespace client_server_protocol
{
class SmtpServerOptionsChangedEvent : public NetworkMessage
{
public:
    SmtpServerOptionsChangedEvent();
    explicit SmtpServerOptionsChangedEvent(const SmtpServerOptions& smtpServerOptions);

    const SmtpServerOptions& smtpServerOptions() const { return m_smtpServerOptions; }

    static SmtpServerOptionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    SmtpServerOptions m_smtpServerOptions;
};

KORVEL_NETWORK_MESSAGE_CLASS(SmtpServerOptionsChangedEvent)
}
