#pragma once

// An administrator has the server send a test mail through its SMTP settings to an address;
// answered by SendTestEmailResponse. The address is not validated here.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SendTestEmailRequest : public Request
{
public:
    SendTestEmailRequest();
    SendTestEmailRequest(int requestId, const QString& recipientEmailAddress);

    const QString& recipientEmailAddress() const { return m_recipientEmailAddress; }

    static SendTestEmailRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_recipientEmailAddress;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendTestEmailRequest)
}
