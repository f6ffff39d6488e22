#pragma once

// The answer to a SendTestEmailRequest: empty when the test mail was sent, else the reason why
// sending failed, as text. No ResponseError on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class SendTestEmailResponse : public Response
{
public:
    SendTestEmailResponse();
    SendTestEmailResponse(int requestId, const QString& errorText);
    // The error stays in memory, it is never written.
    SendTestEmailResponse(int requestId, const ResponseError& error);

    const QString& errorText() const { return m_errorText; }

    static SendTestEmailResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_errorText;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendTestEmailResponse)
}
